#pragma once
// What the marks of a video mean for the user: the line a row shows, and whether Play may
// hand the video to the player at all.

#include "model/records.h"

#include <optional>
#include <string>

namespace kivo {

// "LIVE", "LIVE · 46 watching", "Premieres 7/1/26, 5:00 PM", "Members only",
// "Unavailable"; empty for a plain upload.
std::string MarksLine(const VideoMarks& marks);

// Why the player must not be started for the video, one line for the user; nullopt when it
// may. A premiere is not out yet, and a video for members or one the site withholds would only
// make the player fail.
std::optional<std::string> PlayRefusal(const VideoMarks& marks);

} // namespace kivo
