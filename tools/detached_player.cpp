#include "tools/detached_player.h"

#include <QProcess>
#include <QThread>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace kivo {

namespace {

struct ProcStat {
    bool exists = false;
    bool zombie = false;
    unsigned long long start_time = 0;
};

ProcStat ReadStat(pid_t pid) {
    ProcStat stat;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) {
        // Without /proc only the existence of the pid can be told.
        stat.exists = ::kill(pid, 0) == 0;
        return stat;
    }
    // The command name may hold blanks and parentheses; the fields follow the last ")".
    std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return stat;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    stat.exists = true;
    for (int n = 3; fields >> field; ++n) {
        if (n == 3)
            stat.zombie = field == "Z" || field == "X";
        if (n == 22) {
            stat.start_time = std::stoull(field);
            break;
        }
    }
    return stat;
}

} // namespace

bool DetachedPlayer::Start(const QString& program, const QStringList& arguments) {
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(arguments);
    qint64 pid = 0;
    if (!proc.startDetached(&pid) || pid <= 0) {
        pid_ = 0;
        return false;
    }
    pid_ = static_cast<pid_t>(pid);
    start_time_ = ReadStat(pid_).start_time;
    return true;
}

bool DetachedPlayer::Running() const {
    if (pid_ <= 0)
        return false;
    ProcStat stat = ReadStat(pid_);
    return stat.exists && !stat.zombie && stat.start_time == start_time_;
}

void DetachedPlayer::Terminate() {
    if (!Running())
        return;
    ::kill(pid_, SIGTERM);
    // Another process reaps it, so give it a moment to go before killing.
    for (int i = 0; i < 10 && Running(); ++i)
        QThread::msleep(10);
    if (Running())
        ::kill(pid_, SIGKILL);
}

} // namespace kivo
