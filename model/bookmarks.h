#pragma once
// The user's bookmarks in display order, kept in the file "bookmarks".

#include "model/page_list.h"
#include "model/statefile.h"

#include <QString>
#include <string>
#include <vector>

namespace kivo {

struct TAB;

struct bm_entry {
    std::string url; // watch code of a video (with any "&list=" part), else the listing address
    std::string title;
    bool is_video = false;

    bool operator==(const bm_entry&) const = default;
};

class Bookmarks {
public:
    // The bookmark for a tab's page; false for a tab that has loaded nothing yet.
    static bool FromTab(const TAB& tab, bm_entry& out);

    void Add(bm_entry entry) { entries_.push_back(std::move(entry)); }
    // False when index is out of range.
    bool Remove(int index);
    // Swaps entries from and to; false (nothing changes) when either is out of range.
    bool Swap(int from, int to);

    using LoadResult = PageListLoad;
    // A file that did not read whole is kept aside at the first save.
    LoadResult Load();
    // Creates the configuration directory when missing, then replaces the file atomically.
    StateWrite Save();
    std::optional<UnreadFile> Unread() const { return guard_.Unread(FilePath()); }

    const std::vector<bm_entry>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }

    static QString FilePath();

private:
    std::vector<bm_entry> entries_;
    StateFileGuard guard_;
};

} // namespace kivo
