#pragma once
// What a text typed or pasted into the Open YT link window names, decided before any tab
// opens: only what KIVO can load gets a tab, anything else a reason.

#include <string>
#include <string_view>

namespace kivo {

struct LinkTarget {
    enum class Kind { None, Video, Listing };
    Kind kind = Kind::None;
    std::string address; // the watch code of a video, the listing address of a listing
    std::string problem; // for None: why nothing opens, one line for the user
};

// The text without the blanks and line breaks around it is read as
// - a watch code: 11 letters, digits, "-" or "_" (the site's video ids), then optionally
//   "&list=..." and other parameters;
// - an address of the site or of its short links (IsSiteAddress), with or without
//   "https://", scheme and host in any case: a watch, short, live, embed or short-link address
//   is a video, and must name one; any other is a listing (ListingAddress);
// - "@name", a channel handle: its channel's videos.
// Anything else is None with a problem: blanks inside, an address of another site, a word.
LinkTarget ReadLinkText(std::string_view text);

} // namespace kivo
