#pragma once
// What a player or downloader printed last, made fit for a message: a few short lines of
// plain text.

#include <cstddef>
#include <string>
#include <string_view>

namespace kivo {

// The last `lines` lines of output that hold something, each as a terminal leaves it (after a
// "\r" the line is written over), without escape sequences or other control characters (a tab
// becomes a blank), and cut to `width` characters ending in "…". Invalid UTF-8 becomes U+FFFD.
// The lines are joined by "\n"; empty when no line holds anything.
std::string LastOutputLines(std::string_view output, std::size_t lines = 6,
                            std::size_t width = 200);

} // namespace kivo
