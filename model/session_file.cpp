#include "model/session_file.h"

#include "model/statefile.h"

#include <QFile>

namespace kivo {

std::string FormatSession(bool maximized, const std::vector<SessionTab>& tabs) {
    std::string out = maximized ? "1\n" : "0\n";
    for (const SessionTab& tab : tabs) {
        out += tab.is_video ? "1\n" : "0\n";
        out += CodeLine(tab.address);
        out += '\n';
    }
    return out;
}

Session ParseSession(const std::vector<std::string>& lines) {
    Session session;
    if (lines.empty())
        return session;
    auto is_flag = [](const std::string& line) { return line == "0" || line == "1"; };
    session.maximized = lines[0] != "0";
    session.whole = is_flag(lines[0]) && lines.size() % 2 == 1;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
        session.whole = session.whole && is_flag(lines[i]);
        if (lines[i + 1].empty())
            continue;
        session.tabs.push_back({lines[i] != "0", lines[i + 1]});
    }
    return session;
}

QString SessionFilePath() {
    return ConfigDir() + "session";
}

SessionSave SessionFile::Save(bool maximized, const std::vector<SessionTab>& tabs) {
    SessionSave save;
    if (!EnsureConfigDir()) {
        save.result = SessionSaveResult::NoConfigDir;
        return save;
    }
    const StateWrite write = guard_.Write(SessionFilePath(), FormatSession(maximized, tabs));
    save.kept_as = write.kept_as;
    save.result = write.written ? SessionSaveResult::Saved : SessionSaveResult::NotWritten;
    return save;
}

SessionFileRead SessionFile::Read() {
    SessionFileRead result;
    if (!QFile::exists(SessionFilePath()))
        return result;
    auto data = ReadWholeFile(SessionFilePath());
    if (!data) {
        guard_.MarkUnread();
        result.status = SessionFileRead::Unreadable;
        return result;
    }
    result.status = SessionFileRead::Read;
    result.session = ParseSession(SplitLines(*data));
    if (!result.session.whole)
        guard_.MarkUnread();
    return result;
}

} // namespace kivo
