#include "gui/item_text.h"

#include "model/video_marks.h"
#include "scrape/htmltext.h"

namespace kivo {

ItemText ItemTextOf(const ytsrcblk& item, bool watch_page) {
    ItemText text;
    std::vector<std::string>& lines = text.lines;
    lines = {item.title, std::string()};
    if (!item.title.empty())
        text.links.push_back({ItemLink::Item, 0, 0, item.title.size()});
    const std::string& uploader = item.uploader;
    // Where the uploader's name starts in the third line; npos when it is no link.
    std::size_t uploader_at = std::string::npos;
    if (item.is_playlist) {
        uploader_at = 0;
        lines.push_back(uploader + " - " + std::string(Trim(item.video_count)));
    } else if (item.kind == ItemKind::Channel) {
        // A channel: its handle, subscribers and videos, then what it says of itself.
        std::string line = uploader;
        for (const std::string* count : {&item.meta_views, &item.video_count}) {
            if (!count->empty())
                line += (line.empty() ? "" : " - ") + *count;
        }
        lines.push_back(std::move(line));
        lines.emplace_back();
        lines.push_back(item.description);
    } else {
        const char* separator = watch_page ? "" : " - ";
        std::string head = item.duration + " | ";
        uploader_at = head.size();
        lines.push_back(head + uploader + separator + item.meta_age + " :: " + item.meta_views);
        // Live, premiere, members-only or withheld: said before the description.
        if (std::string marks = MarksLine(item.marks); !marks.empty())
            lines.push_back(std::move(marks));
        lines.emplace_back();
        lines.push_back(item.description);
    }
    if (uploader_at != std::string::npos && !uploader.empty() && !item.channel_url.empty())
        text.links.push_back({ItemLink::Channel, 2, uploader_at, uploader.size()});
    return text;
}

std::vector<std::string> ItemLines(const ytsrcblk& item, bool watch_page) {
    return ItemTextOf(item, watch_page).lines;
}

} // namespace kivo
