#pragma once
// Every page that finished loading, in any tab, oldest first; kept in the file "history".

#include "model/page_list.h"
#include "model/statefile.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

struct ghevent {
    std::string title;
    std::string url; // full listing address, or the watch code
    bool is_video = false;
    // When the page was loaded last, in seconds since 1970; 0 when not known. Not part of
    // what makes two entries one page.
    std::int64_t time = 0;

    bool operator==(const ghevent& o) const {
        return title == o.title && url == o.url && is_video == o.is_video;
    }
};

class GlobalHistory {
public:
    // Only the newest entries are kept: the whole file is rewritten after every page load and
    // the window lists every entry, so an endless history would slow down both.
    static constexpr std::size_t kMaxEntries = 10000;

    // Where the entry was before it moved to the newest place; -1 when it is new. The oldest
    // entry goes when there are more than kMaxEntries.
    int Add(ghevent entry);
    void Clear() { entries_.clear(); }

    using LoadResult = PageListLoad;
    // Replaces the entries with the file's newest kMaxEntries; they stay empty unless it was
    // read. A file that did not read whole is kept aside at the first save.
    LoadResult Load();
    // The file's content for the entries in memory.
    std::string Content() const { return FormatPageList(entries_); }
    // Replaces the file atomically. The entries in memory stay as they are either way.
    StateWrite Save() { return guard_.Write(FilePath(), Content()); }
    // The load times, kept beside the file (see FormatHistoryTimes); read after Load.
    void LoadTimes();
    std::string TimesContent() const;
    static QString TimesPath();
    StateFileGuard& guard() { return guard_; }
    std::optional<UnreadFile> Unread() const { return guard_.Unread(FilePath()); }

    const std::vector<ghevent>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }

    static QString FilePath();

private:
    std::vector<ghevent> entries_;
    StateFileGuard guard_;
};

} // namespace kivo
