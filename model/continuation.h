#pragma once
// Addresses of the further pages of today's site. A list ends with a continuation token
// that is POSTed to an API endpoint; KIVO keeps such a request as one plain address line, so
// tabs, history, bookmarks and the page cache treat it like any other page. A page with more
// rows than one result shows is split into chunks of 20 rows named by a "#rows=" fragment.

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

inline constexpr std::string_view kSearchApi = "/youtubei/v1/search";
inline constexpr std::string_view kBrowseApi = "/youtubei/v1/browse";
inline constexpr std::string_view kNextApi = "/youtubei/v1/next";

// Used when neither the page nor the address names the web client's version.
inline constexpr std::string_view kFallbackClientVersion = "2.20260603.05.00";

// The client the site expects in the body of a continuation request.
struct ClientContext {
    std::string name = "WEB";
    std::string version{kFallbackClientVersion};
    std::string hl = "en";
    std::string gl = "US";

    bool operator==(const ClientContext&) const = default;
};

struct Continuation {
    std::string api_path; // one of kSearchApi, kBrowseApi, kNextApi
    std::string token;
    std::string client_version;
    std::string hl;
    std::string gl;
    std::string search_text; // only a search continuation carries it
    // The search's "sp" value, percent-decoded: the token already holds the filters, but the
    // address shows them as the first page's does.
    std::string search_param;
    // A browse continuation names the channel or the playlist it goes on with, since the
    // site's answer names neither: the tab's title, and the uploader of a channel's rows.
    std::string channel;
    std::string playlist;

    bool operator==(const Continuation&) const = default;
};

bool IsContinuationApi(std::string_view api_path);

// SiteOrigin() + api path + "?continuation=" + token + "&cver=" + version + "&hl=" + hl +
// "&gl=" + gl, each value EncodeQuery'd, and "&q=" + search text for a search, so that
// QueryFromAddress gives the search text back, then "&sp=" + its filters when set; a browse ends
// with "&channel=" + channel or
// "&playlist=" + playlist when one is set (the channel when both are). Empty for an unknown
// api path or no token.
std::string ContinuationAddress(const Continuation& continuation);

// The parts of an address ContinuationAddress built (a "#..." fragment is ignored); nullopt
// for any other address, including one whose values are not encoded the way it encodes them.
std::optional<Continuation> ParseContinuationAddress(std::string_view address);

// The client a continuation names, the fallback's values where it names none.
ClientContext ClientOf(const Continuation& continuation);
// The client of the continuation address a JSON answer was loaded from; the fallback client
// for any other address.
ClientContext ClientContextFromAddress(std::string_view address);

// The first row of the chunk an address names: the number after "#rows=", 0 when there is
// no such fragment or it is not a plain non-negative number.
int RowsOffset(std::string_view address);
// The address of the chunk starting at offset: any fragment replaced, none for offset <= 0.
std::string WithRowsOffset(std::string_view address, int offset);
// What is requested and what names the cache file: the address without its fragment.
std::string FetchAddress(std::string_view address);

} // namespace kivo
