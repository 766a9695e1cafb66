#include "model/video_marks.h"

namespace kivo {

std::string MarksLine(const VideoMarks& marks) {
    if (marks.unavailable)
        return "Unavailable";
    if (marks.members_only)
        return "Members only";
    if (marks.upcoming)
        return marks.premieres.empty() ? std::string("Upcoming") : marks.premieres;
    if (marks.live)
        return marks.watching.empty() ? std::string("LIVE") : "LIVE \xC2\xB7 " + marks.watching;
    return {};
}

std::optional<std::string> PlayRefusal(const VideoMarks& marks) {
    if (marks.unavailable) {
        if (marks.unavailable_reason.empty())
            return std::string("This video is unavailable.");
        return "This video is unavailable: " + marks.unavailable_reason;
    }
    if (marks.members_only)
        return std::string("This video is for the channel's members only.");
    if (marks.upcoming) {
        if (marks.premieres.empty())
            return std::string("This video is not out yet.");
        return "This video is not out yet (" + marks.premieres + ").";
    }
    return std::nullopt;
}

} // namespace kivo
