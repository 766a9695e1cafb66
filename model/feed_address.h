#pragma once
// The subscriptions feed's own page address, "kivo:feed": it is kept in the session, the
// history and the bookmarks like any listing address. "page=N" picks a page of rows and
// "hide=seen" leaves out the videos already watched.

#include <string>
#include <string_view>

namespace kivo {

struct FeedPageParts {
    int page = 1;
    bool hide_seen = false;

    bool operator==(const FeedPageParts&) const = default;
};

inline constexpr std::string_view kFeedAddress = "kivo:feed";

bool IsFeedAddress(std::string_view address);
// Unknown or malformed parameters give the first page of every row.
FeedPageParts ParseFeedAddress(std::string_view address);
std::string FeedPageAddress(FeedPageParts parts);

} // namespace kivo
