#include "gui/item_text.h"

#include "model/video_marks.h"
#include "scrape/htmltext.h"

namespace kivo {

std::vector<std::string> ItemLines(const ytsrcblk& item, bool watch_page) {
    std::vector<std::string> lines{item.title, std::string()};
    const std::string& uploader = item.uploader;
    if (item.is_playlist) {
        lines.push_back(uploader + " - " + std::string(Trim(item.video_count)));
        return lines;
    }
    // A channel: its handle, subscribers and videos, then what it says of itself.
    if (item.kind == ItemKind::Channel) {
        std::string line = uploader;
        for (const std::string* count : {&item.meta_views, &item.video_count}) {
            if (!count->empty())
                line += (line.empty() ? "" : " - ") + *count;
        }
        lines.push_back(std::move(line));
        lines.emplace_back();
        lines.push_back(item.description);
        return lines;
    }
    const char* separator = watch_page ? "" : " - ";
    lines.push_back(item.duration + " | " + uploader + separator + item.meta_age +
                    " :: " + item.meta_views);
    // Live, premiere, members-only or withheld: said before the description.
    if (std::string marks = MarksLine(item.marks); !marks.empty())
        lines.push_back(std::move(marks));
    lines.emplace_back();
    lines.push_back(item.description);
    return lines;
}

} // namespace kivo
