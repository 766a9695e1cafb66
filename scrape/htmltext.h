#pragma once
// Marker searches and cleaning of HTML fragments; model/entities.h decodes the references.
// Pure functions over byte strings; positions are 0-based byte offsets (one less than the
// 1-based positions of the rules).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct Span {
    bool found = false;
    std::size_t start = 0;  // 0-based offset of the first byte between the markers
    std::size_t length = 0; // bytes up to, not including, the end marker

    std::string_view in(std::string_view text) const { return text.substr(start, length); }
};

Span TextBetween(std::string_view text, std::string_view start_marker, std::string_view end_marker,
                 std::size_t from = 0);
Span TextBetweenAfter(std::string_view text, std::string_view first, std::string_view second,
                      std::string_view end_marker, std::size_t from = 0);

std::string StripTags(std::string_view text);
// The text a piece of markup shows: tags dropped, then references decoded, so an escaped
// "&lt;b&gt;" stays text.
std::string PlainText(std::string_view markup);
// Removes every byte <= 32 from both ends.
std::string_view Trim(std::string_view text);

// The first bytes of a title's markup, enough for any title shown whole: a hostile title of
// megabytes is cut to a bound later anyway, and decoding all of it first would copy it twice.
std::string_view TitleMarkup(std::string_view markup);
// The decoded text of the page's <title>, read from TitleMarkup; nullopt when it has none.
std::optional<std::string> PageTitle(std::string_view page);

} // namespace kivo
