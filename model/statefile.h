#pragma once
// Reading and writing the line-based state files in the configuration directory.

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Home directory + "/.kivo/", computed once.
const QString& ConfigDir();
// Creates the configuration directory (one level) when missing; true when it exists.
bool EnsureConfigDir();

// Splits file content into lines. A line ends at a line feed, a CR LF or a lone CR (an editor
// may write either; the program writes no CR inside a value), a UTF-8 byte-order mark before
// the first line is skipped, and a final line end ends the last line rather than starting an
// empty one. The lines before `first` are passed over without being copied.
std::vector<std::string> SplitLines(std::string_view data, std::size_t first = 0);
// How many lines SplitLines finds.
std::size_t CountLines(std::string_view data);

// Reads a whole regular file; nullopt when it cannot be opened or is no regular file (a FIFO
// would block the reader, a device might never end).
std::optional<std::string> ReadWholeFile(const QString& path);

// Replaces the file atomically: either the old or the whole new content survives a crash
// or a full disk. False when the file could not be written.
bool WriteFileAtomically(const QString& path, std::string_view content);

struct StateWrite {
    bool written = false;
    QString kept_as; // where a file that had not read whole was moved before this write
};

// A state file that did not read whole, as the start of the program reports it.
struct UnreadFile {
    QString path;
    QString kept_as;    // where it is kept, or will be before it is first written
    bool opened = true; // false: it could not be opened at all
    bool moved = false; // it is at kept_as already

    bool operator==(const UnreadFile&) const = default;
};

// Keeps a state file that did not read whole (it could not be opened, or some of its lines
// could not be taken) from being written over: before the first write it is moved aside to
// path + ".unreadable-YYYYMMDD-HHMMSS", the time it was read, so nothing the program could not
// read is destroyed. An empty file holds nothing to keep and is simply replaced.
class StateFileGuard {
public:
    // opened false: the file could not be opened at all.
    void MarkUnread(bool opened = true);
    bool unread() const { return unread_; }
    // The file at path as it was marked; nullopt when it read whole, or holds nothing to keep
    // (gone, or empty).
    std::optional<UnreadFile> Unread(const QString& path) const;
    // Moves an unread file at path aside. True when path may now be written; kept_as then
    // names where the file went (empty when nothing was moved).
    bool Clear(const QString& path, QString& kept_as);
    // Clear, then WriteFileAtomically; nothing is written when the file could not be moved.
    StateWrite Write(const QString& path, std::string_view content);

private:
    bool unread_ = false;
    bool opened_ = true;
    QString stamp_;   // the time it was marked, for its name aside
    QString kept_as_; // where Clear moved it
};

// One value per line: a line break inside a value would break the grouping of the file.
// Titles get a blank in its place, codes and addresses a percent escape ("%0A", "%0D").
std::string TitleLine(std::string_view title);
std::string CodeLine(std::string_view code);

// The title a title line holds. Titles are written as plain text, but files of earlier
// versions may hold them escaped for HTML ("Tom &amp; Jerry"): a line is taken as escaped,
// and decoded, when every "&" in it starts a character reference and the decoded title would
// not be taken as escaped again; anything else reads as it stands. So a title read once reads
// the same after every later write; only a plain title made of references alone ("a &amp; b")
// cannot be told from an escaped one and reads decoded.
std::string TitleFromLine(std::string_view line);

} // namespace kivo
