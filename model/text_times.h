#pragma once
// The times a text writes ("1:23", "1:02:03"), where they stand, so a window can make each
// one a way to play the video from there.

#include <cstddef>
#include <string_view>
#include <vector>

namespace kivo {

// A description keeps no more links; the rest stay plain text.
inline constexpr std::size_t kMaxTextTimes = 500;

struct TextTime {
    std::size_t offset = 0; // in bytes
    std::size_t length = 0;
    int seconds = 0;

    bool operator==(const TextTime&) const = default;
};

// Each run of digits and colons that ParseClock reads and that holds a colon, standing apart
// from letters and digits ("at 1:23," yes, "v1:23x" and "12:345" no), in order.
std::vector<TextTime> TimesInText(std::string_view text);

} // namespace kivo
