#include "model/custom_playlist.h"

#include "model/statefile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kivo {

std::optional<std::vector<cp_entry>> ParsePlaylist(std::string_view data) {
    std::vector<std::string> lines = SplitLines(data);
    if (lines.empty() || lines.front() != kPlaylistHeader)
        return std::nullopt;
    std::vector<cp_entry> entries;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2)
        entries.push_back({lines[i + 1], TitleFromLine(lines[i])});
    return entries;
}

std::string FormatPlaylist(const std::vector<cp_entry>& entries) {
    std::string out(kPlaylistHeader);
    out += '\n';
    for (const auto& e : entries) {
        out += TitleLine(e.title);
        out += '\n';
        out += CodeLine(e.code);
        out += '\n';
    }
    return out;
}

void CustomPlaylist::Add(const std::string& code, const std::string& title) {
    entries_.push_back({code, title});
}

void CustomPlaylist::Replace(int index, const std::string& code, const std::string& title) {
    entries_.at(static_cast<std::size_t>(index)) = {code, title};
}

void CustomPlaylist::Remove(int index) {
    entries_.erase(entries_.begin() + index);
}

void CustomPlaylist::Swap(int a, int b) {
    std::swap(entries_.at(static_cast<std::size_t>(a)), entries_.at(static_cast<std::size_t>(b)));
}

namespace {

// Opens without waiting: a FIFO chosen by mistake reads as empty instead of blocking.
bool OpenForReading(QFile& file, const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

PlaylistLoad CustomPlaylist::Read(const QString& path, bool& whole) {
    whole = false;
    QFile file;
    if (!OpenForReading(file, path))
        return PlaylistLoad::CannotOpen;
    // Look at the header before reading on: a big file chosen by mistake (a video, a
    // device that never ends) is refused after a few bytes instead of filling the memory.
    // The peek leaves room for a byte-order mark and a CR LF.
    const QByteArray head = file.peek(static_cast<qint64>(kPlaylistHeader.size()) + 5);
    const std::vector<std::string> first = SplitLines(head.toStdString());
    if (first.empty() || first.front() != kPlaylistHeader)
        return PlaylistLoad::NotPlaylist;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return PlaylistLoad::CannotOpen;
    const std::string_view data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    auto entries = ParsePlaylist(data);
    if (!entries)
        return PlaylistLoad::NotPlaylist;
    // The header and whole pairs make an odd number of lines.
    whole = CountLines(data) % 2 == 1;
    entries_ = std::move(*entries);
    return PlaylistLoad::Loaded;
}

PlaylistLoad CustomPlaylist::LoadFile(const QString& path) {
    bool whole = false;
    return Read(path, whole);
}

bool CustomPlaylist::SaveFile(const QString& path) const {
    return WriteFileAtomically(path, FormatPlaylist(entries_));
}

QString CustomPlaylist::DefaultPath() {
    return ConfigDir() + "playlist";
}

PlaylistLoad CustomPlaylist::LoadDefault() {
    entries_.clear();
    default_guard_ = StateFileGuard(); // what an earlier read said no longer holds
    if (!QFileInfo::exists(DefaultPath()))
        return PlaylistLoad::Loaded;
    bool whole = false;
    const PlaylistLoad result = Read(DefaultPath(), whole);
    if (!whole)
        default_guard_.MarkUnread(result != PlaylistLoad::CannotOpen);
    return result;
}

StateWrite CustomPlaylist::SaveDefault() {
    return default_guard_.Write(DefaultPath(), FormatPlaylist(entries_));
}

CustomPlaylist& custom_playlist() {
    static CustomPlaylist list;
    return list;
}

} // namespace kivo
