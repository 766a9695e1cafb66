/*
 * Turns the extra session state into lines of text and back, and tells whether such a text belongs
 * to a given session. Reading is all or nothing: the small readers give nullopt for anything they
 * cannot take, and ParseSessionExtra hands that on for the whole file. ExtraMatches is a separate
 * step to take before a parsed value is used, since a well-formed text may still describe other
 * tabs.
 */
#include "model/session_extra.h"

#include "model/statefile.h"

#include <charconv>
#include <string_view>

namespace kivo {

namespace {

// The text before the first blank, and the rest after it; nullopt without a blank.
std::optional<std::pair<std::string_view, std::string_view>> Cut(std::string_view line) {
    // Only the first blank splits, so an address keeps any blanks of its own: "entry 0 a b" gives
    // "entry" and "0 a b".
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    return std::pair{line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is no digit, so "12x" is caught by the
    // end test; a number too large for int sets error. A minus sign is taken, which position -1
    // needs.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> Kind(std::string_view text) {
    if (text == "0" || text == "1")
        return text == "1";
    return std::nullopt;
}

// "KIND ADDRESS".
std::optional<SessionTab> Page(std::string_view text) {
    const auto cut = Cut(text);
    const auto kind = cut ? Kind(cut->first) : std::nullopt;
    if (!kind)
        return std::nullopt;
    return SessionTab{*kind, std::string(cut->second)};
}

std::optional<Rect> Place(std::string_view text) {
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The fourth number gets all that is left: with "1 2 3 4 5" it is "4 5", which Number
        // refuses.
        const auto cut = i < 3 ? Cut(text) : std::pair{text, std::string_view()};
        const auto number = cut ? Number(cut->first) : std::nullopt;
        if (!number)
            return std::nullopt;
        values[i] = *number;
        text = cut->second;
    }
    // Left and top may be negative; only a width or height of zero or less is refused.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return Rect{values[0], values[1], values[2], values[3]};
}

// "KIND ADDRESS" and the line end.
std::string PageText(const SessionTab& page) {
    return (page.is_video ? "1 " : "0 ") + CodeLine(page.address) + "\n";
}

// No entries go with position -1 and nothing else; two entries allow 0 and 1.
bool Consistent(const TabHistory& tab) {
    const int n = static_cast<int>(tab.entries.size());
    return n == 0 ? tab.position == -1 : tab.position >= 0 && tab.position < n;
}

} // namespace

std::string FormatSessionExtra(const SessionExtra& extra) {
    std::string out;
    // Left out only for no tabs and current 0, the values a parse starts from, so nothing is lost
    // on reading back.
    if (!extra.tabs.empty() || extra.current != 0)
        out += "current " + std::to_string(extra.current) + "\n";
    if (const auto& p = extra.place)
        out += "place " + std::to_string(p->left) + " " + std::to_string(p->top) + " " +
               std::to_string(p->width) + " " + std::to_string(p->height) + "\n";
    for (const TabHistory& tab : extra.tabs) {
        out += "tab " + std::to_string(tab.position) + " " + PageText(tab.tab);
        for (const SessionTab& entry : tab.entries)
            out += "entry " + PageText(entry);
    }
    return out;
}

std::optional<SessionExtra> ParseSessionExtra(const std::vector<std::string>& lines) {
    SessionExtra extra;
    bool has_current = false;
    for (const std::string& line : lines) {
        const auto cut = Cut(line);
        if (!cut)
            return std::nullopt;
        const auto [key, rest] = *cut;
        // A second "current" or "place" fails its test here and falls to the last branch, which
        // refuses the whole text.
        if (key == "current" && !has_current) {
            const auto n = Number(rest);
            if (!n || *n < 0)
                return std::nullopt;
            extra.current = *n;
            has_current = true;
        } else if (key == "place" && !extra.place) {
            extra.place = Place(rest);
            if (!extra.place)
                return std::nullopt;
        } else if (key == "tab") {
            const auto position = Cut(rest);
            const auto n = position ? Number(position->first) : std::nullopt;
            const auto page = n ? Page(position->second) : std::nullopt;
            if (!page)
                return std::nullopt;
            // The position cannot be judged yet, as its entries come on later lines; the loop at
            // the end does it.
            extra.tabs.push_back({*page, *n, {}});
        } else if (key == "entry" && !extra.tabs.empty()) {
            const auto page = Page(rest);
            if (!page)
                return std::nullopt;
            extra.tabs.back().entries.push_back(*page);
        } else {
            return std::nullopt;
        }
    }
    for (const TabHistory& tab : extra.tabs)
        if (!Consistent(tab))
            return std::nullopt;
    return extra;
}

bool ExtraMatches(const SessionExtra& extra, const Session& session) {
    if (extra.tabs.size() != session.tabs.size())
        return false;
    for (std::size_t i = 0; i < extra.tabs.size(); ++i)
        if (!(extra.tabs[i].tab == session.tabs[i]))
            return false;
    // The parser checks only that current is not negative, so its upper bound is tested here.
    // Without tabs any current will do.
    return session.tabs.empty() ||
           (extra.current >= 0 && extra.current < static_cast<int>(session.tabs.size()));
}

} // namespace kivo
