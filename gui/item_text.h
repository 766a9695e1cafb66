#pragma once
// The lines of a result item's text box, and which parts of them are links.

#include "model/records.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kivo {

// Title, an empty line, then the uploader line; a video adds an empty line and its
// description. Every text is shown as the record holds it (plain text). Watch pages put
// nothing between the uploader and the age (related videos have no age), listings " - ".
// A video with marks (live, premiere, members only, unavailable) has them on a line after the
// uploader line.
std::vector<std::string> ItemLines(const ytsrcblk& item, bool watch_page);

// A part of a line that a click follows: the title opens the item, the uploader's name its
// channel. Start and length count bytes of the line.
struct ItemLink {
    enum Kind { Item, Channel } kind = Item;
    std::size_t line = 0;
    std::size_t start = 0;
    std::size_t length = 0;

    bool operator==(const ItemLink&) const = default;
};

struct ItemText {
    std::vector<std::string> lines;
    std::vector<ItemLink> links;
};

// The lines with their links: the title always (when it is not empty), the uploader only
// when the row knows its channel. A channel row's title is the channel: it has no second link.
ItemText ItemTextOf(const ytsrcblk& item, bool watch_page);

} // namespace kivo
