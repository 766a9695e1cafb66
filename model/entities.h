#pragma once
// HTML character references: the named ones of HTML 2 and Latin-1 (with euro and trade) and
// numeric ones up to U+FFFF. Pure functions over UTF-8 byte strings.

#include <string>
#include <string_view>

namespace kivo {

// Each reference replaced by the UTF-8 of its character, in one pass ("&amp;lt;" gives
// "&lt;"); an "&" that starts no reference stays as it is.
std::string DecodeEntities(std::string_view text);

// Every "&" of the text starts a reference that DecodeEntities replaces (true for a text
// without "&"): what a text escaped for HTML looks like.
bool EveryAmpersandIsReference(std::string_view text);

} // namespace kivo
