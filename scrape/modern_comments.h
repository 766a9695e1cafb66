#pragma once
// The comments of a watch page of today's site. The page holds only a token; POSTed to the
// "next" endpoint it answers the first page of comments, and each page holds the tokens of
// the next page and of each comment's replies. Loading the watch page never fetches them.

#include "model/continuation.h"
#include "model/records.h"
#include "scrape/page_source.h"

#include <atomic>
#include <string>
#include <string_view>

namespace kivo {

// Entries one answer may give; a longer answer is a hostile one, read no further.
inline constexpr std::size_t kMaxCommentsPerPage = 100;

// Where a watch page's comments begin: the token of their first page (the comments section,
// else the comments panel), the sort menu's tokens where the panel has them, and the client
// of the page, for the requests that follow. message says why there is no token.
struct CommentsStart {
    std::string token;
    std::string top_token;
    std::string newest_token;
    std::string message;
    ClientContext client;

    bool operator==(const CommentsStart&) const = default;
};
CommentsStart ReadCommentsStart(std::string_view page);

// The answer to a comments or replies token. Each comment's data lies apart from the list,
// under a key; a comment whose data is missing is skipped and counted. Texts are bounded.
CommentPage ReadComments(std::string_view answer);

// The address a token's page is known by: a continuation of the "next" endpoint, so the
// page cache, and with it Back and Forward, treat it like any other page.
std::string CommentsAddress(const std::string& token, const ClientContext& client);

// POSTs the token of address through pages (the cache in front) and reads the answer; failed,
// status and reason say why there is no page.
CommentPage FetchComments(const PageSource& pages, const std::string& address,
                          bool bypass_cache = false, const std::atomic<bool>* abort = nullptr);

} // namespace kivo
