#pragma once
// The custom playlist: the user's own list of videos and its file format, a header line
// "; KIVO playlist" followed by title and code lines for each entry.

#include "model/statefile.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct cp_entry {
    std::string code;
    std::string title;

    bool operator==(const cp_entry&) const = default;
};

inline constexpr std::string_view kPlaylistHeader = "; KIVO playlist";

// nullopt unless the first line is exactly the header; a last line without a partner is
// ignored.
std::optional<std::vector<cp_entry>> ParsePlaylist(std::string_view data);
// Line breaks inside values are replaced so every entry reads back as one pair.
std::string FormatPlaylist(const std::vector<cp_entry>& entries);

enum class PlaylistLoad { Loaded, CannotOpen, NotPlaylist };

class CustomPlaylist {
public:
    const std::vector<cp_entry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const cp_entry& at(int index) const { return entries_.at(static_cast<std::size_t>(index)); }

    void Add(const std::string& code, const std::string& title);
    void Replace(int index, const std::string& code, const std::string& title);
    void Remove(int index);
    void Swap(int a, int b);
    void Clear() { entries_.clear(); }

    // The list is replaced only when the file is a playlist.
    PlaylistLoad LoadFile(const QString& path);
    bool SaveFile(const QString& path) const;

    // The default playlist in the configuration directory.
    static QString DefaultPath();
    // A missing file leaves the list empty and counts as loaded. A file that did not read
    // whole (no playlist, unreadable, a title without its code) is kept aside at the first
    // SaveDefault.
    PlaylistLoad LoadDefault();
    StateWrite SaveDefault();
    std::optional<UnreadFile> UnreadDefault() const { return default_guard_.Unread(DefaultPath()); }

private:
    PlaylistLoad Read(const QString& path, bool& whole);

    std::vector<cp_entry> entries_;
    StateFileGuard default_guard_;
};

// The program's one list, kept for the whole run.
CustomPlaylist& custom_playlist();

} // namespace kivo
