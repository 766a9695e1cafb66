/*
 * Saves and reads back the state of the main window and its tabs, in two files with a guard for
 * each. Read marks a guard when its file did not come through whole, and Save writes through the
 * same guards, so both must be called on one object, Read first. The extra file counts only in
 * company with the session file it matches.
 */
#include "model/session_file.h"

#include "model/session_extra.h"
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
    // One window line and two lines per tab make an odd count: three lines are one tab, four mean
    // a kind line has lost its address.
    session.whole = is_flag(lines[0]) && lines.size() % 2 == 1;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
        session.whole = session.whole && is_flag(lines[i]);
        // A blank tab does not make the file less whole. It is left out of tabs, so indexes count
        // restored tabs, not pairs of lines.
        if (lines[i + 1].empty())
            continue;
        session.tabs.push_back({lines[i] != "0", lines[i + 1]});
    }
    return session;
}

QString SessionFilePath() {
    return ConfigDir() + "session";
}

QString SessionExtraFilePath() {
    return ConfigDir() + "session-extra";
}

SessionSave SessionFile::Save(bool maximized, const std::vector<SessionTab>& tabs,
                              const std::optional<SessionExtra>& extra) {
    SessionSave save;
    if (!EnsureConfigDir()) {
        save.result = SessionSaveResult::NoConfigDir;
        return save;
    }
    const StateWrite write = guard_.Write(SessionFilePath(), FormatSession(maximized, tabs));
    save.kept_as = write.kept_as;
    // Each file is replaced on its own; the extra file is read only while it names the tabs
    // of the session file beside it, so a crash or failure between the two mixes up nothing.
    const bool extra_written =
        !extra || extra_guard_.Write(SessionExtraFilePath(), FormatSessionExtra(*extra)).written;
    // Without extra the session file alone decides; with it, both writes must succeed.
    save.result =
        write.written && extra_written ? SessionSaveResult::Saved : SessionSaveResult::NotWritten;
    return save;
}

SessionFileRead SessionFile::Read() {
    SessionFileRead result;
    // Asked first so that a file that is not there stays Missing and leaves the guard unmarked.
    if (QFile::exists(SessionFilePath())) {
        const auto data = ReadWholeFile(SessionFilePath());
        if (data) {
            result.status = SessionFileRead::Read;
            result.session = ParseSession(SplitLines(*data));
            if (!result.session.whole)
                guard_.MarkUnread();
        } else {
            guard_.MarkUnread(false);
            result.status = SessionFileRead::Unreadable;
        }
    }
    // Comes after the session is parsed, because ExtraMatches compares with its tabs.
    ReadExtra(result);
    return result;
}

void SessionFile::ReadExtra(SessionFileRead& read) {
    // Read even when it cannot be used, so that one that cannot be read is kept all the same.
    const QString path = SessionExtraFilePath();
    if (!QFile::exists(path))
        return;
    const auto data = ReadWholeFile(path);
    auto extra = data ? ParseSessionExtra(SplitLines(*data)) : std::nullopt;
    // A missing value means unreadable or refused, and data tells which. A well-formed file that
    // names other tabs is neither: it is passed over without a mark.
    if (!extra)
        extra_guard_.MarkUnread(data.has_value());
    else if (read.status == SessionFileRead::Read && ExtraMatches(*extra, read.session))
        read.session.extra = std::move(extra);
}

std::vector<UnreadFile> SessionFile::Unread() const {
    std::vector<UnreadFile> files;
    for (auto file :
         {guard_.Unread(SessionFilePath()), extra_guard_.Unread(SessionExtraFilePath())})
        if (file)
            files.push_back(*file);
    return files;
}

} // namespace kivo
