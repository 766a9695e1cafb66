#include "model/text_times.h"

#include "model/chapters.h"

namespace kivo {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsClockChar(char c) {
    return IsDigit(c) || c == ':';
}

// A letter of ASCII or any byte of a longer UTF-8 character: "v1:23" is no time.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

} // namespace

std::vector<TextTime> TimesInText(std::string_view text) {
    std::vector<TextTime> times;
    std::size_t i = 0;
    while (i < text.size() && times.size() < kMaxTextTimes) {
        if (!IsClockChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsClockChar(text[end]))
            ++end;
        std::string_view run = text.substr(i, end - i);
        // A sentence may end right after a time: "at 1:23:" is the time 1:23.
        while (run.size() > 1 && run.back() == ':')
            run.remove_suffix(1);
        const bool apart =
            (i == 0 || !IsWordChar(text[i - 1])) && (end == text.size() || !IsWordChar(text[end]));
        if (apart && run.find(':') != std::string_view::npos && IsDigit(run.front())) {
            if (const std::optional<int> seconds = ParseClock(run))
                times.push_back({i, run.size(), *seconds});
        }
        i = end;
    }
    return times;
}

} // namespace kivo
