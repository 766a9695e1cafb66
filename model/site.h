#pragma once
// Addresses of the video site: how they are built, taken apart and classified.
// Pure text functions over UTF-8 byte strings.

#include <string>
#include <string_view>

namespace kivo {

// Site origin ("https://" + host) and short-link prefix (host + "/"). Read once from
// KIVO_SITE_ORIGIN and KIVO_SHORT_LINK, falling back to the real site's values.
const std::string& SiteOrigin();
const std::string& ShortLinkPrefix();

std::string EncodeQuery(std::string_view text);
std::string PercentDecode(std::string_view text);
// The search text of a results address: its first "q=" value, else its "search_query=".
std::string QueryFromAddress(std::string_view address);
// The watch code of /watch?v=, /v/, /embed/, /shorts/ and /live/ addresses; empty otherwise.
std::string WatchCodeFromAddress(std::string_view address);
// A listing address as it is loaded: the site's other host names (bare, m., music.) give
// the same address on the site origin, and a channel named without a tab opens its videos.
// Any other address is kept as it is.
std::string ListingAddress(std::string_view address);

// An http or https address (scheme in lower case) on one of the site's host names, or a short
// link of the site.
bool IsSiteAddress(std::string_view address);

// The channel a page of the site belongs to, when its address names one: "/@name",
// "/channel/UC…", "/user/NAME" or "/c/NAME" and any tab below them, as origin + those two
// steps. Empty for every other address.
std::string ChannelOfAddress(std::string_view address);

// The list id of a playlist page's address ("/playlist?list=ID"); empty for any other.
std::string PlaylistOfAddress(std::string_view address);

// The part of a watch code before its first "&".
std::string VideoId(std::string_view code);
// A watch code belongs to a playlist when it contains "&list=".
bool IsPlaylistCode(std::string_view code);
// The watch code of a video in a playlist.
std::string PlaylistCode(std::string_view video, std::string_view list);

struct Entry {
    bool is_video = false;
    std::string address; // watch code for a video, else the listing address
};
// What a typed or pasted text opens: a bare code, a short link or a watch address is a watch
// page; any other address is a listing (through ListingAddress). An address of the site may
// be given without its scheme ("youtu.be/abc", "m.youtube.com/...").
Entry ClassifyEntry(std::string_view text);

// The name an item's picture is kept under in the cache: its watch code, or for a channel row
// (which has none) "channel-" and the last step of its address ("@name", "UC…"); empty when
// neither gives a plain file name.
std::string PictureName(std::string_view code, std::string_view channel_url);

// "[P] ", "[V] " or "[S] " followed by the title.
std::string ListLabel(bool is_video, std::string_view address, std::string_view title);

// Site origin + "/watch?v=" + code, with only the bytes escaped that cannot stand in an
// address (EscapeUrlText).
std::string WatchURL(std::string_view code);
// Site origin + "/results?q=" + EncodeQuery(text), then "&sp=" + sp when sp is set: the
// site's parameter of filters and sort, as it stands in an address.
std::string SearchURL(std::string_view text, std::string_view sp = {});

} // namespace kivo
