/*
 * Builds the site's addresses and takes them apart, purely as text and without fetching anything.
 * ClassifyEntry is the way in for typed text: it tries for a video code first, through the short
 * link or WatchCodeFromAddress, and otherwise falls back to ListingAddress. The origin and the
 * short link prefix may come from the environment, and the addresses built here start with that
 * origin. Hosts and prefixes are compared exactly, so letter case matters.
 */
#include "model/site.h"

#include "model/web_address.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace kivo {

namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return (value && *value) ? std::string(value) : std::string(fallback);
}

bool NeedsEscape(unsigned char c) {
    // Takes in blanks, control characters and every byte of a UTF-8 character outside ASCII: "é"
    // is the bytes C3 A9 and becomes "%C3%A9". Besides letters and digits, only !$'()*,-. stay as
    // they are.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    static constexpr std::string_view kReserved = "\"#%&+/:;<=>?@[\\]^_`{|}~";
    return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

// The byte written as two hex digits (either case) at the start of `two`.
bool HexByte(std::string_view two, unsigned char& byte) {
    unsigned value = 0;
    // Reads two characters without asking for the size, so the caller must make sure they are
    // there. The end test refuses "4G", where from_chars stops after the "4", and the unsigned
    // type keeps a minus sign out.
    const auto [end, error] = std::from_chars(two.data(), two.data() + 2, value, 16);
    if (error != std::errc() || end != two.data() + 2)
        return false;
    byte = static_cast<unsigned char>(value);
    return true;
}

// Text after `marker` up to the next "/", or to the end.
std::string SegmentAfter(std::string_view address, std::string_view marker) {
    // The marker must be in the address: npos plus its size would wrap round to a small number and
    // cut at the wrong place. Callers look for it first, and the same goes for IdAfter.
    std::string_view rest = address.substr(address.find(marker) + marker.size());
    return std::string(rest.substr(0, rest.find('/')));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The site serves the same pages under these host names as under its origin.
constexpr std::string_view kSiteHosts[] = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                           "music.youtube.com"};

std::string_view WithoutScheme(std::string_view address) {
    for (std::string_view scheme : {"https://", "http://"})
        if (StartsWith(address, scheme))
            return address.substr(scheme.size());
    // Text without either scheme gives an empty view, and so an empty host, which callers take as
    // "not a web address".
    return {};
}

std::string_view HostOf(std::string_view address) {
    std::string_view rest = WithoutScheme(address);
    return rest.substr(0, rest.find_first_of("/?#"));
}

bool IsSiteHost(std::string_view host) {
    if (host == HostOf(SiteOrigin()))
        return true;
    for (std::string_view known : kSiteHosts)
        if (host == known)
            return true;
    return false;
}

// A site address typed without its scheme, such as "youtu.be/abc" or "m.youtube.com/@x".
bool IsSchemelessSiteAddress(std::string_view text) {
    const std::string_view host = text.substr(0, text.find('/'));
    // Without a "/" the text may be a plain video code, so even "youtube.com" alone is not taken
    // as an address. Text that has its scheme gives the host "https:", which is no site host, so
    // ClassifyEntry does not keep adding schemes.
    if (host.size() == text.size())
        return false;
    const std::string& short_link = ShortLinkPrefix();
    return IsSiteHost(host) || StartsWith(text, short_link);
}

// The segment after marker up to the next "/", "?", "&" or "#": the id of /shorts/ and
// /live/ addresses, whose query (a share tracker) is no part of the video.
std::string IdAfter(std::string_view address, std::string_view marker) {
    std::string_view rest = address.substr(address.find(marker) + marker.size());
    return std::string(rest.substr(0, rest.find_first_of("/?&#")));
}

} // namespace

// The environment is read once, at the first call; later changes to it have no effect. The
// reference stays good for the rest of the run.
const std::string& SiteOrigin() {
    static const std::string origin =
        FromEnvironment("KIVO_SITE_ORIGIN", "https://www.youtube.com");
    return origin;
}

const std::string& ShortLinkPrefix() {
    static const std::string prefix = FromEnvironment("KIVO_SHORT_LINK", "youtu.be/");
    return prefix;
}

std::string EncodeQuery(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            // The high four bits, then the low four: "/" is 0x2F and becomes "%2F". A blank
            // becomes "%20", not "+".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned char byte = 0;
        // Both digits must lie inside the text, which also meets HexByte's need for two
        // characters. Moving on by 2 here and 1 in the loop passes the whole "%41". In "%zz" only
        // the "%" goes, leaving "zz".
        if (i + 2 < text.size() && HexByte(text.substr(i + 1, 2), byte)) {
            out += static_cast<char>(byte);
            i += 2;
        }
        // A "%" without two hex digits after it is dropped.
    }
    return out;
}

std::string QueryFromAddress(std::string_view address) {
    std::string_view name = "q=";
    size_t q = address.find(name);
    if (q == std::string_view::npos) {
        name = "search_query=";
        q = address.find(name);
    }
    if (q == std::string_view::npos)
        return {};
    std::string_view value = address.substr(q + name.size());
    // Cut before decoding, so an encoded "%26" inside the value does not end it.
    value = value.substr(0, value.find_first_of("&#"));
    std::string plus_free(value);
    // Pluses turn into blanks before decoding, so that an encoded plus survives: "a+b%2Bc" gives
    // "a b+c". The other way round both would be blanks.
    for (char& c : plus_free)
        if (c == '+')
            c = ' ';
    return PercentDecode(plus_free);
}

std::string WatchCodeFromAddress(std::string_view address) {
    const size_t watch = address.find("/watch?");
    if (watch != std::string_view::npos) {
        const size_t v = address.find("v=", watch);
        if (v == std::string_view::npos)
            return {};
        // Everything after "v=" is kept, so "/watch?v=abc&list=PL1" gives "abc&list=PL1".
        // IsPlaylistCode needs that tail, and VideoId cuts it off.
        return std::string(address.substr(v + 2));
    }
    if (address.find("/v/") != std::string_view::npos)
        return SegmentAfter(address, "/v/");
    if (address.find("/embed/") != std::string_view::npos)
        return SegmentAfter(address, "/embed/");
    for (std::string_view marker : {"/shorts/", "/live/"})
        if (address.find(marker) != std::string_view::npos)
            return IdAfter(address, marker);
    return {};
}

std::string ListingAddress(std::string_view address) {
    const std::string_view host = HostOf(address);
    // Addresses of other hosts, and text without a scheme, go back unchanged.
    if (host.empty() || !IsSiteHost(host))
        return std::string(address);
    std::string_view rest = WithoutScheme(address).substr(host.size());
    // "/@name" and "/channel/ID" show the channel's home, whose rows are shelves beside
    // its list: its videos are what a user opening a channel wants.
    std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    // True for "/@x", but not for "/@" with no name or "/@x/playlists", which already picks a page
    // of the channel.
    const auto names_channel_only = [path](std::string_view prefix) {
        return StartsWith(path, prefix) && path.size() > prefix.size() &&
               path.find('/', prefix.size()) == std::string_view::npos;
    };
    std::string rebuilt = SiteOrigin() + std::string(path);
    if (names_channel_only("/@") || names_channel_only("/channel/"))
        rebuilt += "/videos";
    rebuilt += rest.substr(path.size());
    return rebuilt;
}

bool IsSiteAddress(std::string_view address) {
    const std::string_view host = HostOf(address);
    // The short link is tested on its own, since its prefix holds a "/" and a host never does.
    return !host.empty() &&
           (IsSiteHost(host) || StartsWith(WithoutScheme(address), ShortLinkPrefix()));
}

std::string ChannelOfAddress(std::string_view address) {
    const std::string_view host = HostOf(address);
    if (host.empty() || !IsSiteHost(host))
        return {};
    std::string_view rest = WithoutScheme(address).substr(host.size());
    std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    for (std::string_view prefix : {"/@", "/channel/", "/user/", "/c/"}) {
        if (!StartsWith(path, prefix))
            continue;
        // Keeps the name alone, so "/@x/videos" and "/@x" give the same channel. When no "/"
        // follows, npos less the prefix is still far more than is left, and substr stops at the
        // end.
        const std::string_view name =
            path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size());
        if (name.empty())
            return {};
        return SiteOrigin() + std::string(prefix) + std::string(name);
    }
    return {};
}

std::string PlaylistOfAddress(std::string_view address) {
    const std::string_view rest = WithoutScheme(address);
    const std::size_t path = rest.find('/');
    // The test is tied to the first "/" after the host, so "/playlist?" further along does not
    // count. The host itself is not checked.
    if (path == std::string_view::npos || !rest.substr(path).starts_with("/playlist?"))
        return {};
    std::string_view query = rest.substr(path + std::string_view("/playlist?").size());
    query = query.substr(0, query.find('#'));
    // Goes field by field so that "list=" counts only at the start of one: in
    // "playlist=1&list=PL2" the first field is passed over and "PL2" returned.
    for (std::size_t at = 0; at < query.size();) {
        // The last field has no "&" after it; the size then stands in for npos, and the next step
        // ends the loop.
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string_view field = query.substr(at, end - at);
        if (field.starts_with("list="))
            return std::string(field.substr(5));
        at = end + 1;
    }
    return {};
}

std::string VideoId(std::string_view code) {
    return std::string(code.substr(0, code.find('&')));
}

// Looks for the very text PlaylistCode puts between video and list.
bool IsPlaylistCode(std::string_view code) {
    return code.find("&list=") != std::string_view::npos;
}

std::string PlaylistCode(std::string_view video, std::string_view list) {
    return std::string(video) + "&list=" + std::string(list);
}

Entry ClassifyEntry(std::string_view text) {
    // Adds the scheme and starts over, so that "youtu.be/abc" takes the same path as the full
    // address.
    if (IsSchemelessSiteAddress(text))
        return ClassifyEntry("https://" + std::string(text));
    std::string code;
    if (StartsWith(text, "https://") || StartsWith(text, "http://")) {
        const std::string& prefix = ShortLinkPrefix();
        const size_t at = text.find(prefix);
        if (at != std::string_view::npos) {
            std::string_view rest = text.substr(at + prefix.size());
            code = std::string(rest.substr(0, rest.find_first_of("?&/")));
        } else {
            code = WatchCodeFromAddress(text);
        }
    } else {
        // Text without a scheme that is no site address is taken whole as a video code, whatever
        // it says.
        code = std::string(text);
    }
    // An address without a code is a listing, and so is empty text, whose address stays empty.
    if (!code.empty())
        return Entry{true, code};
    return Entry{false, ListingAddress(text)};
}

std::string ListLabel(bool is_video, std::string_view address, std::string_view title) {
    // The playlist mark is only for videos: a listing is "[S]" even when its address holds
    // "&list=".
    const char* mark = !is_video ? "[S] " : IsPlaylistCode(address) ? "[P] " : "[V] ";
    return mark + std::string(title);
}

std::string PictureName(std::string_view code, std::string_view channel_url) {
    if (!code.empty())
        return std::string(code);
    const std::size_t slash = channel_url.find_last_of('/');
    const std::string_view tail =
        slash == std::string_view::npos ? std::string_view() : channel_url.substr(slash + 1);
    constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789@._-";
    if (tail.empty() || tail.find_first_not_of(kPlain) != std::string_view::npos ||
        tail.starts_with('.'))
        return {};
    return "channel-" + std::string(tail);
}

std::string WatchURL(std::string_view code) {
    // The code's own parameters ("&list=...") stay parameters; only bytes no address may hold
    // are escaped, so every real code keeps its address.
    return SiteOrigin() + "/watch?v=" + EscapeUrlText(code);
}

std::string SearchURL(std::string_view text, std::string_view sp) {
    std::string address = SiteOrigin() + "/results?q=" + EncodeQuery(text);
    // sp goes in as it stands because it is already percent-encoded; EncodeQuery would turn its
    // "%3D" into "%253D".
    if (!sp.empty())
        address += "&sp=" + std::string(sp);
    return address;
}

} // namespace kivo
