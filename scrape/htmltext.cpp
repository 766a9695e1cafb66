/*
 * Finds the text between literal markers in a page and turns markup into plain text. Searches give
 * back a Span of offsets, which is only valid for the text that was searched; its found flag tells
 * an empty match from none. PageTitle chains the steps: search, cut to a bound, decode.
 */
#include "scrape/htmltext.h"

#include "model/bounded_text.h"
#include "model/entities.h"

namespace kivo {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// A search from a position at or past the end finds nothing; string_view::find already
// answers npos there for the non-empty markers the scrapers use.
std::size_t FindFrom(std::string_view text, std::string_view marker, std::size_t from) {
    if (from >= text.size())
        return npos;
    return text.find(marker, from);
}

} // namespace

Span TextBetween(std::string_view text, std::string_view start_marker, std::string_view end_marker,
                 std::size_t from) {
    std::size_t first = FindFrom(text, start_marker, from);
    if (first == npos)
        return {};
    // In "a<b>hi</b>" with "<b>" and "</b>", first is 1, start is 4 and end is 6, so the span
    // covers the 2 bytes of "hi".
    std::size_t start = first + start_marker.size();
    std::size_t end = FindFrom(text, end_marker, start);
    if (end == npos)
        return {};
    return {true, start, end - start};
}

Span TextBetweenAfter(std::string_view text, std::string_view first, std::string_view second,
                      std::string_view end_marker, std::size_t from) {
    std::size_t a = FindFrom(text, first, from);
    if (a == npos)
        return {};
    // The second marker may lie anywhere after the first, not just next to it, but cannot overlap
    // it.
    std::size_t b = FindFrom(text, second, a + first.size());
    if (b == npos)
        return {};
    std::size_t start = b + second.size();
    std::size_t end = FindFrom(text, end_marker, start);
    if (end == npos)
        return {};
    return {true, start, end - start};
}

// A '<' that is never closed drops all that follows: "a<b" gives "a". A '>' outside a tag is kept.
std::string StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_tag = false;
    for (char c : text) {
        if (in_tag) {
            if (c == '>')
                in_tag = false;
        } else if (c == '<') {
            in_tag = true;
        } else {
            out += c;
        }
    }
    return out;
}

std::string PlainText(std::string_view markup) {
    return DecodeEntities(StripTags(markup));
}

std::string_view Trim(std::string_view text) {
    // Without the cast, bytes from 128 up would be negative where char is signed, and UTF-8
    // letters at the ends would be trimmed.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TitleMarkup(std::string_view markup) {
    return markup.substr(0, kTitleBytes * 16);
}

std::optional<std::string> PageTitle(std::string_view page) {
    const Span title = TextBetween(page, "<title>", "</title>");
    if (!title.found)
        return std::nullopt;
    return DecodeEntities(TitleMarkup(title.in(page)));
}

} // namespace kivo
