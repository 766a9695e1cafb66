#pragma once
// A video's chapters as the site lists them, or as its description writes them: lines that
// start with a time ("0:00 Intro", "1:02:03 The end").

#include "model/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// A watch page keeps no more; a longer list is a hostile page.
inline constexpr std::size_t kMaxChapters = 500;

// Seconds of "M:SS", "MM:SS" or "H:MM:SS" (hours up to three digits); nullopt for any other
// text, including fields of 60 and more after the first.
std::optional<int> ParseClock(std::string_view text);
// The other way: "4:05", "1:02:03"; what ParseClock reads back.
std::string ClockText(int seconds);

// The chapters the description's lines give: each line that starts with a time, the rest of
// the line (after a dash, colon or bar) its title. Empty unless the first of them starts at
// 0 and there are two or more; lines out of order are dropped.
std::vector<Chapter> ChaptersFromDescription(std::string_view description);

// The chapters in the order the video plays them: the first must start at 0, every later one
// after the one before it and, when length_seconds is positive, before the end. Those that do
// not are dropped; at most kMaxChapters are kept.
std::vector<Chapter> OrderedChapters(const std::vector<Chapter>& chapters, int length_seconds);

} // namespace kivo
