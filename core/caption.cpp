#include "core/caption.h"

namespace kivo {

std::string TabCaption(std::string_view title) {
    std::size_t cut = title.find(" - YouTube");
    if (cut != std::string_view::npos)
        title = title.substr(0, cut);
    if (title.size() <= 20)
        return std::string(title);
    std::size_t end = 20;
    // Finish a multi-byte character that begins within the first 20 bytes.
    while (end < title.size() && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80)
        ++end;
    return std::string(title.substr(0, end)) + "...";
}

} // namespace kivo
