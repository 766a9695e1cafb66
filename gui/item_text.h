#pragma once
// The lines of a result item's text box.

#include "model/records.h"

#include <string>
#include <vector>

namespace kivo {

// Title, an empty line, then the uploader line; a video adds an empty line and its
// description. Every text is shown as the record holds it (plain text). Watch pages put
// nothing between the uploader and the age (related videos have no age), listings " - ".
// A video with marks (live, premiere, members only, unavailable) has them on a line after the
// uploader line.
std::vector<std::string> ItemLines(const ytsrcblk& item, bool watch_page);

} // namespace kivo
