#include "model/entities.h"

#include <array>
#include <cstdint>

namespace kivo {

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct Entity {
    std::string_view name;
    std::uint32_t code_point;
};

// Latin-1 names for 160..255, in code point order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

constexpr bool AllNamed() {
    for (std::string_view name : kLatin1Names) {
        if (name.empty())
            return false;
    }
    return true;
}
static_assert(AllNamed() && kLatin1Names[0] == "nbsp" && kLatin1Names[95] == "yuml");

constexpr std::array<Entity, 102> MakeEntityTable() {
    std::array<Entity, 102> table{};
    table[0] = {"quot", 34};
    table[1] = {"amp", 38};
    table[2] = {"lt", 60};
    table[3] = {"gt", 62};
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i)
        table[4 + i] = {kLatin1Names[i], static_cast<std::uint32_t>(160 + i)};
    table[100] = {"euro", 8364};
    table[101] = {"trade", 8482};
    return table;
}

constexpr std::array<Entity, 102> kEntities = MakeEntityTable();

bool LookUpEntity(std::string_view name, std::uint32_t& code_point) {
    for (const Entity& entity : kEntities) {
        if (entity.name == name) {
            code_point = entity.code_point;
            return true;
        }
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decimal digits, or "x"/"X" and hex digits; the caller keeps the name at 5 bytes or less,
// so the value cannot overflow.
bool ParseNumericName(std::string_view name, std::uint32_t& value) {
    int base = 10;
    if (!name.empty() && (name[0] == 'x' || name[0] == 'X')) {
        base = 16;
        name.remove_prefix(1);
    }
    if (name.empty())
        return false;
    value = 0;
    for (char c : name) {
        int digit = HexValue(c);
        if (digit < 0 || digit >= base)
            return false;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    // A lone surrogate has no valid UTF-8 form; show the replacement character instead.
    if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character a reference's name (after "&" or "&#", up to its ";") stands for.
bool Reference(std::string_view name, bool numeric, std::uint32_t& code_point) {
    return numeric ? name.size() <= 5 && ParseNumericName(name, code_point) && code_point <= 65535
                   : LookUpEntity(name, code_point);
}

// No name of the table, and no numeric name that decodes, is longer.
constexpr std::size_t kLongestName = 6;

constexpr bool NoNameLonger() {
    for (const Entity& entity : kEntities) {
        if (entity.name.size() > kLongestName)
            return false;
    }
    return true;
}
static_assert(NoNameLonger());

} // namespace

std::string DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // First ";" at or after the last search start; later searches start further right, so a
    // result beyond their start (or none at all) still holds and an "&" without ";" costs
    // no rescan.
    std::size_t known_semicolon = 0;
    bool semicolon_known = false;
    while (i < text.size()) {
        if (text[i] != '&') {
            // Copy the run up to the next reference in one go.
            std::size_t amp = text.find('&', i);
            if (amp == npos)
                amp = text.size();
            out.append(text.substr(i, amp - i));
            i = amp;
            continue;
        }
        std::size_t j = i + 1;
        bool numeric = j < text.size() && text[j] == '#';
        if (numeric)
            ++j;
        // The byte at j belongs to the name even when it is a ";".
        std::size_t semicolon = npos;
        if (j < text.size()) {
            if (!semicolon_known || (known_semicolon != npos && known_semicolon <= j)) {
                known_semicolon = text.find(';', j + 1);
                semicolon_known = true;
            }
            semicolon = known_semicolon;
        }
        if (semicolon == npos) {
            out += '&';
            ++i;
            continue;
        }
        std::uint32_t code_point = 0;
        if (!Reference(text.substr(j, semicolon - j), numeric, code_point)) {
            out += '&';
            ++i;
            continue;
        }
        AppendUtf8(out, code_point);
        i = semicolon + 1;
    }
    return out;
}

bool EveryAmpersandIsReference(std::string_view text) {
    for (std::size_t i = text.find('&'); i != npos; i = text.find('&', i)) {
        std::size_t j = i + 1;
        const bool numeric = j < text.size() && text[j] == '#';
        if (numeric)
            ++j;
        // As in DecodeEntities, the name is at least one byte; a longer one matches nothing,
        // so the search for its ";" stays short.
        const std::size_t semicolon =
            j < text.size() ? text.substr(0, j + 1 + kLongestName).find(';', j + 1) : npos;
        std::uint32_t code_point = 0;
        if (semicolon == npos || !Reference(text.substr(j, semicolon - j), numeric, code_point))
            return false;
        i = semicolon + 1;
    }
    return true;
}

} // namespace kivo
