#include "scrape/modern_listing.h"

#include "model/continuation.h"
#include "model/search_filters.h"
#include "model/site.h"
#include "scrape/channel_header.h"
#include "scrape/json_text.h"
#include "scrape/modern_rows.h"
#include "scrape/page_data.h"
#include "scrape/row_chunks.h"

#include <QJsonArray>

namespace kivo {

namespace {

// Enough for every row a page of today carries (a playlist page has 100).
constexpr std::size_t kMaxPageRows = 1000;

// The tab a channel page shows: the selected one, else the first with content.
QJsonValue ShownTab(const QJsonValue& browse) {
    QJsonValue first;
    for (const QJsonValue& tab : At(browse, {"tabs"}).toArray()) {
        for (std::string_view kind : {"tabRenderer", "expandableTabRenderer"}) {
            const QJsonValue body = At(tab, {kind});
            if (!At(body, {"content"}).isObject())
                continue;
            if (At(body, {"selected"}).toBool())
                return At(body, {"content"});
            if (first.isUndefined() || first.isNull())
                first = At(body, {"content"});
        }
    }
    return first;
}

// Where the page keeps its list: a search's primary contents, a channel's or playlist's
// shown tab, or the actions of a continuation answer.
QJsonArray ListRoots(const QJsonObject& data) {
    QJsonArray roots;
    const QJsonValue search =
        At(data, {"contents", "twoColumnSearchResultsRenderer", "primaryContents"});
    if (search.isObject())
        roots.append(search);
    const QJsonValue tab = ShownTab(At(data, {"contents", "twoColumnBrowseResultsRenderer"}));
    if (tab.isObject())
        roots.append(tab);
    for (std::string_view actions : {"onResponseReceivedCommands", "onResponseReceivedActions"}) {
        for (const QJsonValue& action : At(data, {actions}).toArray())
            roots.append(action);
    }
    return roots;
}

// A page's message names this many kinds at most; --explain lists them all.
constexpr std::size_t kMaxListedKinds = 10;

// "shelfRenderer 2, adSlotRenderer 1": what a page held instead of rows.
std::string SkippedList(const std::map<std::string, int>& skipped) {
    std::string text;
    std::size_t listed = 0;
    for (const auto& [kind, count] : skipped) {
        if (listed == kMaxListedKinds)
            return text + " and " + std::to_string(skipped.size() - listed) + " more kinds";
        if (!text.empty())
            text += ", ";
        text += kind + " " + std::to_string(count);
        ++listed;
    }
    return text;
}

// The first alert the site put on the page ("This playlist does not exist."), if any.
std::string AlertText(const QJsonObject& data) {
    for (const QJsonValue& alert : At(data, {"alerts"}).toArray()) {
        for (std::string_view kind : {"alertRenderer", "alertWithButtonRenderer"}) {
            std::string text = TextAt(alert, {kind, "text"});
            if (!text.empty())
                return text;
        }
    }
    return {};
}

// Why a page gave no rows: the site's own words where it has some, else what was skipped.
std::string NoRowsReason(const QJsonObject& data, const RowList& list) {
    if (std::string alert = AlertText(data); !alert.empty())
        return alert;
    if (!list.message.empty())
        return list.message;
    if (!list.has_list)
        return "The page data holds no list of results.";
    if (list.skipped.empty())
        return "This page held no rows that KIVO can read.";
    return "This page held no rows that KIVO can read (skipped: " + SkippedList(list.skipped) +
           ").";
}

} // namespace

PageResult ReadModernListing(std::string_view page, std::string_view address) {
    ModernPage start = StartModernPage(page, "YT SEARCH");
    PageResult& result = start.result;
    if (result.failed)
        return std::move(result);
    const QJsonObject& data = start.data;
    // A further page: it names the search text, channel or playlist and the client.
    const std::optional<Continuation> from = ParseContinuationAddress(address);

    std::string channel = TextAt(data, {"metadata", "channelMetadataRenderer", "title"});
    std::string playlist = TextAt(data, {"metadata", "playlistMetadataRenderer", "title"});
    // A further page of a channel or a playlist names neither; its address does.
    if (channel.empty() && playlist.empty() && from) {
        channel = from->channel;
        playlist = from->playlist;
    }
    result.playlist_title = playlist;
    RowStyle style;
    style.uploader = channel;
    const std::string channel_id =
        TextAt(data, {"metadata", "channelMetadataRenderer", "externalId"});
    if (channel_id.starts_with("UC"))
        style.channel_url = SiteOrigin() + "/channel/" + channel_id;
    RowList list;
    CollectRows(ListRoots(data), style, kMaxPageRows, list);
    result.skipped = list.skipped;
    result.correction = std::move(list.correction);
    result.channel = ReadChannelHeader(data);

    const std::string search_text = from ? from->search_text : QueryFromAddress(address);
    if (!start.titled) {
        const std::string& name = !channel.empty()    ? channel
                                  : !playlist.empty() ? playlist
                                                      : search_text;
        if (!name.empty())
            result.page_title = name + " - YouTube";
    }
    if (list.rows.empty()) {
        result.failed = true;
        result.reason = NoRowsReason(data, list);
        return std::move(result);
    }

    const ClientContext client = !IsJsonBody(page) ? ReadClientContext(page)
                                 : from            ? ClientOf(*from)
                                                   : ClientContext();
    Continuation next;
    next.api_path = list.next.api_path;
    next.token = list.next.token;
    next.client_version = client.version;
    next.hl = client.hl;
    next.gl = client.gl;
    if (next.api_path == kSearchApi) {
        next.search_text = search_text;
        next.search_param = from ? from->search_param : PercentDecode(SearchParamOf(address));
    }
    if (next.api_path == kBrowseApi) {
        next.channel = channel;
        next.playlist = playlist;
    }
    TakeChunk(result, std::move(list.rows), address, ContinuationAddress(next));
    return std::move(result);
}

} // namespace kivo
