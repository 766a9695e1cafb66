#pragma once
// Tabs closed during this run, oldest first; never written to a file.

#include <string>
#include <vector>

namespace kivo {

struct ctevent {
    std::string title;
    std::string url; // watch code of a video, else the listing address
    bool is_video = false;
    int index = -1; // where the tab was when it closed; -1 when not known

    // The same page, wherever its tab was.
    bool operator==(const ctevent& o) const {
        return title == o.title && url == o.url && is_video == o.is_video;
    }
};

class ClosedTabs {
public:
    enum class Added { Nothing, Appended, Moved };
    struct AddResult {
        Added what = Added::Nothing;
        int from = -1; // the entry's old index when it moved
    };
    // Nothing for an empty title or address; an equal entry moves to the newest place and
    // takes the new entry's index.
    AddResult Add(ctevent entry);

    // Rows count from the newest entry (row 0) to the oldest.
    int EntryOfRow(int row) const { return count() - 1 - row; }
    const ctevent& AtRow(int row) const {
        return entries_[static_cast<std::size_t>(EntryOfRow(row))];
    }
    // Removes the entry shown in a row; false when there is no such row.
    bool RemoveRow(int row);

    const std::vector<ctevent>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<ctevent> entries_;
};

} // namespace kivo
