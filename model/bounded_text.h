#pragma once
// Texts taken from pages, cut to lengths no real page comes near before they reach a window:
// a hostile page with a title of megabytes would otherwise stall every widget it touches.

#include "model/records.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kivo {

inline constexpr std::size_t kTitleBytes = 1000;         // titles, uploaders, entry titles
inline constexpr std::size_t kDescriptionBytes = 100000; // a video's description
inline constexpr std::size_t kSnippetBytes = 5000;       // an item's lines of description
inline constexpr std::size_t kShortBytes = 200;          // ages, views, durations, captions
inline constexpr std::size_t kCommentBytes = 50000;      // a comment's text

// The text when it has at most max_bytes bytes; else its start, cut between two UTF-8
// characters, followed by "…", all in at most max_bytes bytes.
std::string BoundText(std::string_view text, std::size_t max_bytes);

// Every text of the page that is shown, bounded. Codes and addresses are left alone.
void BoundPageTexts(PageResult& page);
void BoundCommentTexts(CommentPage& page);

} // namespace kivo
