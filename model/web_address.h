#pragma once
// Addresses handed to other programs and put together from pieces of text.

#include <string>
#include <string_view>

namespace kivo {

// An http or https address (scheme in any case). Only these go to an external program: they
// cannot be read as one of its options, as "-O x" or "--input-file=x" would.
bool IsWebAddress(std::string_view text);

// The bytes that cannot stand in an address (controls, blanks, non-ASCII, quotes, "#", "<",
// ">", "\", "^", "`", "{", "|", "}", "[", "]" and a "%" that starts no escape) as "%XX";
// everything else, "&" and "=" among them, stays as it is.
std::string EscapeUrlText(std::string_view text);

} // namespace kivo
