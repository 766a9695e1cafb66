#include "tools/detached_player.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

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

// How long a player gets to honour SIGTERM before it is killed.
constexpr int kTermGraceMs = 100;

} // namespace

DetachedPlayer::DetachedPlayer(QObject* parent) : QObject(parent) {}

DetachedPlayer::~DetachedPlayer() {
    StopWatching();
}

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
    Watch();
    return true;
}

void DetachedPlayer::Watch() {
    StopWatching();
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
#endif
    // Opened after the start: it must still be our player, not a process that took its pid.
    if (pidfd_ < 0 || !Running()) {
        StopWatching();
        QMetaObject::invokeMethod(this, &DetachedPlayer::ended, Qt::QueuedConnection);
        return;
    }
    // The descriptor turns readable when the process ends.
    notifier_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        StopWatching();
        emit ended();
    });
}

void DetachedPlayer::StopWatching() {
    delete notifier_;
    notifier_ = nullptr;
    if (pidfd_ >= 0)
        ::close(pidfd_);
    pidfd_ = -1;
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
    // Another process reaps it: it gets a moment to go before it is killed, and nobody
    // waits for that here.
    QTimer::singleShot(kTermGraceMs, this, [this, pid = pid_, start = start_time_] {
        if (pid == pid_ && start == start_time_ && Running())
            ::kill(pid_, SIGKILL);
    });
}

} // namespace kivo
