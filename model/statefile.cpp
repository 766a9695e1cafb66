#include "model/statefile.h"

#include "model/entities.h"
#include "model/regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kivo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Calls take(line) for every line from the first-th on, as SplitLines describes them;
// returns the number of lines.
template <class Take>
std::size_t ForEachLine(std::string_view data, std::size_t first, Take&& take) {
    std::size_t pos =
        data.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    std::size_t count = 0;
    while (pos < data.size()) {
        std::size_t end = pos;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (count >= first)
            take(data.substr(pos, end - pos));
        ++count;
        if (end + 1 < data.size() && data[end] == '\r' && data[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return count;
}

// Gone, or an empty file: nothing to keep.
bool HoldsNothing(const QFileInfo& file) {
    return (!file.exists() && !file.isSymLink()) || (file.isFile() && file.size() == 0);
}

} // namespace

const QString& ConfigDir() {
    static const QString dir = QDir::homePath() + "/.kivo/";
    return dir;
}

bool EnsureConfigDir() {
    QDir dir(ConfigDir());
    if (dir.exists())
        return true;
    // One level only: the home directory itself must exist.
    QDir().mkdir(ConfigDir());
    return dir.exists();
}

std::vector<std::string> SplitLines(std::string_view data, std::size_t first) {
    std::vector<std::string> lines;
    ForEachLine(data, first, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::size_t CountLines(std::string_view data) {
    return ForEachLine(data, SIZE_MAX, [](std::string_view) {});
}

std::optional<std::string> ReadWholeFile(const QString& path) {
    return ReadRegularFile(QFile::encodeName(path).toStdString());
}

bool WriteFileAtomically(const QString& path, std::string_view content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    qint64 written = file.write(content.data(), static_cast<qint64>(content.size()));
    // A small content only reaches the buffer here; a full disk shows when it is flushed,
    // and commit() does not check that flush, so it would put an empty file in place.
    if (written != static_cast<qint64>(content.size()) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void StateFileGuard::MarkUnread(bool opened) {
    unread_ = true;
    opened_ = opened;
    kept_as_.clear();
    stamp_ = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
}

std::optional<UnreadFile> StateFileGuard::Unread(const QString& path) const {
    if (!kept_as_.isEmpty())
        return UnreadFile{path, kept_as_, opened_, true};
    if (!unread_ || HoldsNothing(QFileInfo(path)))
        return std::nullopt;
    return UnreadFile{path, path + ".unreadable-" + stamp_, opened_, false};
}

bool StateFileGuard::Clear(const QString& path, QString& kept_as) {
    kept_as.clear();
    if (!unread_)
        return true;
    if (HoldsNothing(QFileInfo(path))) {
        unread_ = false;
        return true;
    }
    const QString base = path + ".unreadable-" + stamp_;
    // QFile::rename never replaces an existing file, so an earlier copy of the same second
    // is not lost either.
    for (int n = 1; n <= 100; ++n) {
        const QString target = n == 1 ? base : base + "-" + QString::number(n);
        if (QFile::rename(path, target)) {
            kept_as = target;
            kept_as_ = target;
            unread_ = false;
            return true;
        }
        if (!QFileInfo(target).exists())
            return false; // the rename failed for another reason: a read-only folder
    }
    return false;
}

StateWrite StateFileGuard::Write(const QString& path, std::string_view content) {
    StateWrite result;
    if (Clear(path, result.kept_as))
        result.written = WriteFileAtomically(path, content);
    return result;
}

std::string TitleLine(std::string_view title) {
    std::string out(title);
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

std::string CodeLine(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (char c : code) {
        if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::string TitleFromLine(std::string_view line) {
    if (line.find('&') == std::string_view::npos || !EveryAmpersandIsReference(line))
        return std::string(line);
    // "&#10;" decodes to a line break, which the title's line cannot hold.
    std::string decoded = TitleLine(DecodeEntities(line));
    // A decoded title that still looks escaped would be decoded again at the next read.
    if (decoded.find('&') != std::string::npos && EveryAmpersandIsReference(decoded))
        return std::string(line);
    return decoded;
}

} // namespace kivo
