#include "scrape/modern_watch.h"

#include "model/layout.h"
#include "model/site.h"
#include "scrape/json_text.h"
#include "scrape/modern_rows.h"
#include "scrape/page_data.h"

#include <QJsonArray>
#include <array>

namespace kivo {

namespace {

constexpr std::size_t kMaxRelated = 20;

struct VideoInfo {
    std::string title;
    std::string uploader;
    std::string views;
    std::string date;
    std::string text;
    std::string channel_url; // the uploader's channel
};

// The uploader's channel: its id where the owner names one, else its own address.
std::string OwnerChannel(const QJsonValue& owner) {
    const QJsonValue browse = At(owner, {"navigationEndpoint", "browseEndpoint"});
    if (const std::string id = TextAt(browse, {"browseId"}); id.starts_with("UC"))
        return SiteOrigin() + "/channel/" + id;
    if (const std::string path = TextAt(browse, {"canonicalBaseUrl"}); path.starts_with("/@"))
        return SiteOrigin() + path;
    return {};
}

VideoInfo FromWatchResults(const QJsonValue& watch) {
    VideoInfo info;
    for (const QJsonValue& entry : At(watch, {"results", "results", "contents"}).toArray()) {
        const QJsonValue primary = At(entry, {"videoPrimaryInfoRenderer"});
        if (primary.isObject()) {
            info.title = TextAt(primary, {"title"});
            info.views = TextAt(primary, {"viewCount", "videoViewCountRenderer", "viewCount"});
            info.date = TextAt(primary, {"dateText"});
        }
        const QJsonValue secondary = At(entry, {"videoSecondaryInfoRenderer"});
        if (secondary.isObject()) {
            const QJsonValue owner = At(secondary, {"owner", "videoOwnerRenderer"});
            info.uploader = TextAt(owner, {"title"});
            info.channel_url = OwnerChannel(owner);
            info.text = FirstTextAt(secondary, {{"attributedDescription"}, {"description"}});
        }
    }
    return info;
}

// The description panel fills what the info renderers left out; some answers of the "next"
// request carry only the panel.
void FillFromDescriptionPanel(VideoInfo& info, const QJsonObject& data) {
    for (const QJsonValue& panel : At(data, {"engagementPanels"}).toArray()) {
        const QJsonArray items = At(panel, {"engagementPanelSectionListRenderer", "content",
                                            "structuredDescriptionContentRenderer", "items"})
                                     .toArray();
        for (const QJsonValue& item : items) {
            const QJsonValue header = At(item, {"videoDescriptionHeaderRenderer"});
            const QJsonValue body = At(item, {"expandableVideoDescriptionBodyRenderer"});
            for (auto [value, text] : std::array{
                     std::pair{&info.title, TextAt(header, {"title"})},
                     std::pair{&info.uploader, TextAt(header, {"channel"})},
                     std::pair{&info.views, TextAt(header, {"views"})},
                     std::pair{&info.date, TextAt(header, {"publishDate"})},
                     std::pair{&info.text, FirstTextAt(body, {{"attributedDescriptionBodyText"},
                                                              {"descriptionBodyText"}})}}) {
                if (value->empty())
                    *value = std::move(text);
            }
        }
    }
}

// The HTML page's player data fills what the watch data left out.
void FillFromPlayer(VideoInfo& info, std::string_view page) {
    if (!info.title.empty() && !info.uploader.empty() && !info.views.empty() &&
        !info.text.empty() && !info.channel_url.empty())
        return;
    const PageData player = ReadPageData(page, "ytInitialPlayerResponse");
    const QJsonValue details = At(player.object, {"videoDetails"});
    for (auto [value, key] :
         std::array{std::pair{&info.title, "title"}, std::pair{&info.uploader, "author"},
                    std::pair{&info.text, "shortDescription"}}) {
        if (value->empty())
            *value = TextAt(details, {key});
    }
    if (info.views.empty())
        info.views = ViewsLine(TextAt(details, {"viewCount"}));
    if (const std::string id = TextAt(details, {"channelId"});
        info.channel_url.empty() && id.starts_with("UC"))
        info.channel_url = SiteOrigin() + "/channel/" + id;
}

// The lines the classic watch page showed above the text, a blank line, then the text.
std::string Description(const VideoInfo& info) {
    std::string head;
    for (const std::string& line : {info.uploader, info.views, DateLine(info.date)}) {
        if (line.empty())
            continue;
        if (!head.empty())
            head += '\n';
        head += line;
    }
    if (head.empty() || info.text.empty())
        return head + info.text;
    return head + "\n\n" + info.text;
}

void ReadRelated(PageResult& result, const QJsonValue& watch) {
    RowStyle style;
    style.thumb_width = ItemPictureSize(true).width; // shown smaller than listing pictures
    RowList list;
    CollectRows(At(watch, {"secondaryResults", "secondaryResults", "results"}).toArray(), style,
                kMaxRelated, list);
    result.items = std::move(list.rows);
    result.skipped = std::move(list.skipped);
    // Related entries of the classic pages carry neither an age nor a snippet, and the item
    // box has no room for them on a watch page.
    for (ytsrcblk& item : result.items) {
        item.meta_age.clear();
        item.description.clear();
    }
}

void ReadPlaylist(PageResult& result, const QJsonValue& watch) {
    const QJsonValue panel = At(watch, {"playlist", "playlist"});
    result.playlist_title = TextAt(panel, {"title"});
    if (result.playlist_title.empty())
        result.playlist_title = TextAt(panel, {"titleText"});
    const std::string list = TextAt(panel, {"playlistId"});
    for (const QJsonValue& entry : At(panel, {"contents"}).toArray()) {
        const QJsonValue video = At(entry, {"playlistPanelVideoRenderer"});
        const std::string id = TextAt(video, {"videoId"});
        if (id.empty())
            continue;
        std::string entry_list =
            TextAt(video, {"navigationEndpoint", "watchEndpoint", "playlistId"});
        yt_ple& ple = result.playlist.emplace_back();
        ple.code = PlaylistCode(id, entry_list.empty() ? list : entry_list);
        ple.uploader = TextAt(video, {"shortBylineText"});
        ple.title = TextAt(video, {"title"});
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string DateLine(std::string_view date_text) {
    if (date_text.empty())
        return {};
    static constexpr std::array<std::string_view, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    bool bare = IsDigit(date_text.front());
    for (std::string_view month : kMonths)
        bare = bare || date_text.starts_with(month);
    return bare ? "Published on " + std::string(date_text) : std::string(date_text);
}

std::string ViewsLine(std::string_view count) {
    if (count.empty() || count.size() > 20)
        return {};
    std::string grouped;
    for (std::size_t i = 0; i < count.size(); ++i) {
        if (!IsDigit(count[i]))
            return {};
        if (i > 0 && (count.size() - i) % 3 == 0)
            grouped += ',';
        grouped += count[i];
    }
    return grouped + " views";
}

PageResult ReadModernWatch(std::string_view page, std::string_view code) {
    ModernPage start = StartModernPage(page, "YT VIDEO");
    PageResult& result = start.result;
    if (result.failed)
        return std::move(result);
    const QJsonValue watch = At(start.data, {"contents", "twoColumnWatchNextResults"});
    if (!watch.isObject()) {
        result.failed = true;
        result.reason = "The page data holds no video.";
        return std::move(result);
    }

    VideoInfo info = FromWatchResults(watch);
    FillFromDescriptionPanel(info, start.data);
    if (!IsJsonBody(page))
        FillFromPlayer(info, page);
    result.video_title = info.title;
    if (!start.titled && !info.title.empty())
        result.page_title = info.title + " - YouTube";
    result.description = Description(info);
    result.channel_url = info.channel_url;
    ReadRelated(result, watch);
    if (IsPlaylistCode(code))
        ReadPlaylist(result, watch);
    return std::move(result);
}

} // namespace kivo
