#pragma once
// Suggestions for a search text while it is typed: the address of the site's suggestion
// service, a tolerant reader of its answer, and a fetch with a short limit of its own.

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class PageSource;

inline constexpr std::size_t kMaxSuggestions = 10;
// An answer is read up to this many bytes; a real one holds about 1 KB.
inline constexpr std::size_t kMaxSuggestionBytes = 64 * 1024;
inline constexpr std::chrono::milliseconds kSuggestionTimeLimit{3000};

// Origin of the suggestion service: KIVO_SUGGEST_ORIGIN, read once, else the real service's.
const std::string& SuggestOrigin();
// SuggestOrigin() + "/complete/search?client=youtube&ds=yt&hl=en&q=" + the encoded text.
std::string SuggestURL(std::string_view text);

// The texts of an answer, at most kMaxSuggestions: a JSON array ["q", [["text", 0, [..]], ...],
// {..}], or the same as the argument of a JavaScript call ("window.google.ac.h([...])").
// Nothing for an empty answer, one that is not such JSON, or one cut at kMaxSuggestionBytes.
std::vector<std::string> ReadSuggestions(std::string_view answer);

struct SuggestionAnswer {
    std::string text; // what was asked: an answer for an older text is dropped by its caller
    std::vector<std::string> suggestions;
    int status = 0;     // of the fetch, as FetchResult has it: 200 when the service answered
    std::string reason; // why it did not, one short line
};

// Asks the service through source for at most kSuggestionTimeLimit. source is the built-in
// client (SiteClient), not the cache, which would keep a file for every pause in typing.
// Blocks: call it off the GUI thread. No suggestions when the service fails or is slow.
SuggestionAnswer FetchSuggestions(const PageSource& source, std::string_view text,
                                  const std::atomic<bool>* abort = nullptr);

// FetchSuggestions with the built-in client on a pool thread; deliver then runs on the main
// thread, where context lives, and not at all once context is gone.
void FetchSuggestionsLater(std::string text, QObject* context,
                           std::function<void(SuggestionAnswer)> deliver);

} // namespace kivo
