#include "scrape/modern_rows.h"

#include "model/site.h"
#include "scrape/json_text.h"
#include "scrape/search_correction.h"

#include <QDateTime>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace kivo {

namespace {

// Sections nest a few levels deep (section list, item section, grid); deeper is not a list.
constexpr int kMaxSectionDepth = 6;

using Skipped = std::map<std::string, int>;
using RowReader = std::optional<ytsrcblk> (*)(const QJsonObject& body, const RowStyle& style,
                                              Skipped& skipped);

QLatin1StringView Latin1(std::string_view text) {
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

// Longer than any kind the site names; a page's own key can be of any length.
constexpr std::size_t kMaxKindName = 80;

// A kind as the page names it, fit for one line of a message or a log: control characters
// become "?", and a name beyond any the site uses is cut (never inside a character).
std::string KindName(std::string_view name) {
    std::size_t size = std::min(name.size(), kMaxKindName);
    while (size < name.size() && size > 0 &&
           (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80)
        --size;
    std::string text(name.substr(0, size));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return text;
}

// Where a text's link leads: the runs of older texts, the command runs of the view models.
QJsonValue LinkTarget(const QJsonValue& text) {
    return FirstAt(text, {{"runs", "0", "navigationEndpoint"},
                          {"commandRuns", "0", "onTap", "innertubeCommand"}});
}

// A channel's address on the site's origin from a browse endpoint ("/@name", else
// "/channel/UC…"); empty when the endpoint leads to no channel (a playlist's "VL…").
std::string ChannelAddress(const QJsonValue& endpoint) {
    const QJsonValue browse = At(endpoint, {"browseEndpoint"});
    const std::string id = TextAt(browse, {"browseId"});
    if (!id.starts_with("UC"))
        return {};
    const std::string base = TextAt(browse, {"canonicalBaseUrl"});
    if (base.starts_with("/@") || base.starts_with("/channel/"))
        return SiteOrigin() + base;
    return SiteOrigin() + "/channel/" + id;
}

// A text that links to a playlist ("View full playlist") names no one.
bool LinksToPlaylist(const QJsonValue& text) {
    const QJsonValue target = LinkTarget(text);
    return TextAt(target, {"browseEndpoint", "browseId"}).starts_with("VL") ||
           TextAt(target, {"commandMetadata", "webCommandMetadata", "webPageType"}) ==
               "WEB_PAGE_TYPE_PLAYLIST";
}

// Texts of a row of parts, without the separators some pages put between them and without
// links to the row's own playlist.
std::vector<std::string> Parts(const QJsonArray& parts,
                               std::initializer_list<std::string_view> path) {
    std::vector<std::string> texts;
    for (const QJsonValue& part : parts) {
        const QJsonValue value = At(part, path);
        std::string text = Text(value);
        if (text.find_first_not_of(" \xC2\xB7\xE2\x80\xA2") != std::string::npos &&
            !LinksToPlaylist(value))
            texts.push_back(std::move(text));
    }
    return texts;
}

void SetThumbnail(ytsrcblk& item, const QJsonValue& list, const RowStyle& style) {
    item.thumb_url = EscapeAmpersands(NearestThumbnail(list, style.thumb_width));
}

void SetUploader(ytsrcblk& item, const std::string& name, const RowStyle& style) {
    item.uploader = name.empty() ? style.uploader : name;
    if (name.empty() && item.channel_url.empty())
        item.channel_url = style.channel_url;
}

// The text of the time badge a video row puts on its picture.
std::string TimeOverlay(const QJsonObject& body) {
    for (const QJsonValue& overlay : At(body, {"thumbnailOverlays"}).toArray()) {
        std::string text = TextAt(overlay, {"thumbnailOverlayTimeStatusRenderer", "text"});
        if (!text.empty())
            return text;
    }
    return {};
}

// Styles of the badges and time overlays that mark a video, on the older rows and on lockups.
struct MarkStyle {
    std::string_view style;
    bool VideoMarks::*mark;
};

constexpr std::array<MarkStyle, 7> kMarkStyles = {{
    {"BADGE_STYLE_TYPE_LIVE_NOW", &VideoMarks::live},
    {"LIVE", &VideoMarks::live},
    {"THUMBNAIL_OVERLAY_BADGE_STYLE_LIVE", &VideoMarks::live},
    {"UPCOMING", &VideoMarks::upcoming},
    {"THUMBNAIL_OVERLAY_BADGE_STYLE_UPCOMING", &VideoMarks::upcoming},
    {"BADGE_STYLE_TYPE_MEMBERS_ONLY", &VideoMarks::members_only},
    {"BADGE_MEMBERS_ONLY", &VideoMarks::members_only},
}};

void MarkStyled(VideoMarks& marks, std::string_view style) {
    for (const MarkStyle& known : kMarkStyles) {
        if (style == known.style)
            marks.*known.mark = true;
    }
}

// "Premieres DATE_PLACEHOLDER" with the start time put in, as the site's pages show it.
std::string UpcomingText(const QJsonValue& event) {
    std::string text = TextAt(event, {"upcomingEventText"});
    const qint64 start = QString::fromStdString(TextAt(event, {"startTime"})).toLongLong();
    const std::string date =
        start > 0 ? Utf8(QDateTime::fromSecsSinceEpoch(start).toString("d MMM yyyy, HH:mm"))
                  : std::string();
    const std::size_t at = text.find("DATE_PLACEHOLDER");
    if (at != std::string::npos)
        text.replace(at, std::string_view("DATE_PLACEHOLDER").size(), date);
    if (text.empty() && !date.empty())
        text = "Premieres " + date;
    return text;
}

// The marks of a row of the older kinds: its badges, the style of its time overlay, an
// upcoming event, and whether a playlist can play it.
void ReadRowMarks(ytsrcblk& item, const QJsonObject& body) {
    VideoMarks& marks = item.marks;
    for (const QJsonValue& badge : At(body, {"badges"}).toArray())
        MarkStyled(marks, TextAt(badge, {"metadataBadgeRenderer", "style"}));
    for (const QJsonValue& overlay : At(body, {"thumbnailOverlays"}).toArray())
        MarkStyled(marks, TextAt(overlay, {"thumbnailOverlayTimeStatusRenderer", "style"}));
    if (const QJsonValue event = At(body, {"upcomingEventData"}); event.isObject()) {
        marks.upcoming = true;
        marks.premieres = UpcomingText(event);
    }
    if (At(body, {"isPlayable"}) == QJsonValue(false))
        marks.unavailable = true;
    if (marks.live)
        marks.watching = item.meta_views;
}

std::optional<ytsrcblk> ReadVideo(const QJsonObject& body, const RowStyle& style, Skipped&) {
    ytsrcblk item;
    item.code = TextAt(body, {"videoId"});
    if (item.code.empty())
        return std::nullopt;
    if (At(body, {"navigationEndpoint", "reelWatchEndpoint"}).isObject())
        item.kind = ItemKind::Short;
    item.title = TextAt(body, {"title"});
    const QJsonValue byline =
        FirstAt(body, {{"ownerText"}, {"longBylineText"}, {"shortBylineText"}});
    item.channel_url = ChannelAddress(LinkTarget(byline));
    SetUploader(item, Text(byline), style);
    item.duration = TextAt(body, {"lengthText"});
    if (item.duration.empty())
        item.duration = TimeOverlay(body);
    if (item.duration.empty() && item.kind == ItemKind::Short)
        item.duration = "Short";
    item.meta_age = TextAt(body, {"publishedTimeText"});
    item.meta_views = TextAt(body, {"viewCountText"});
    item.description = FirstTextAt(
        body, {{"detailedMetadataSnippets", "0", "snippetText"}, {"descriptionSnippet"}});
    SetThumbnail(item, At(body, {"thumbnail", "thumbnails"}), style);
    ReadRowMarks(item, body);
    return item;
}

// A row of a playlist page: its "videoInfo" holds the views and the age in runs.
std::optional<ytsrcblk> ReadPlaylistVideo(const QJsonObject& body, const RowStyle& style,
                                          Skipped& skipped) {
    std::optional<ytsrcblk> item = ReadVideo(body, style, skipped);
    if (!item)
        return item;
    const std::vector<std::string> info =
        Parts(At(body, {"videoInfo", "runs"}).toArray(), {"text"});
    if (info.size() > 0)
        item->meta_views = info[0];
    if (info.size() > 1)
        item->meta_age = info[1];
    if (item->marks.live)
        item->marks.watching = item->meta_views;
    return item;
}

void MakePlaylist(ytsrcblk& item, const std::string& first, const std::string& list) {
    item.code = PlaylistCode(first, list);
    item.is_playlist = true;
    item.kind = ItemKind::Playlist;
}

// A playlist, a mix (compactRadioRenderer) or a podcast: the first video and the list.
std::optional<ytsrcblk> ReadPlaylist(const QJsonObject& body, const RowStyle& style, Skipped&) {
    const std::string first = FirstTextAt(body, {{"navigationEndpoint", "watchEndpoint", "videoId"},
                                                 {"videos", "0", "childVideoRenderer", "videoId"}});
    const std::string list = TextAt(body, {"playlistId"});
    if (first.empty() || list.empty())
        return std::nullopt;
    ytsrcblk item;
    MakePlaylist(item, first, list);
    item.title = TextAt(body, {"title"});
    const QJsonValue byline =
        FirstAt(body, {{"longBylineText"}, {"shortBylineText"}, {"ownerText"}});
    item.channel_url = ChannelAddress(LinkTarget(byline));
    SetUploader(item, Text(byline), style);
    item.video_count = FirstTextAt(body, {{"videoCountText"}, {"videoCountShortText"}});
    if (item.video_count.empty() && !TextAt(body, {"videoCount"}).empty())
        item.video_count = TextAt(body, {"videoCount"}) + " videos";
    // A playlist shows a stack of pictures; a mix shows one.
    SetThumbnail(item,
                 FirstAt(body, {{"thumbnails", "0", "thumbnails"}, {"thumbnail", "thumbnails"}}),
                 style);
    return item;
}

// A channel row's own address: where its link leads, else its id on the site's origin.
std::string OwnChannelAddress(const QJsonValue& endpoint, const std::string& id) {
    std::string address = ChannelAddress(endpoint);
    if (address.empty() && id.starts_with("UC"))
        address = SiteOrigin() + "/channel/" + id;
    return address;
}

// The handle in a channel's address ("@name"), for rows whose texts name none.
void SetHandleFromAddress(ytsrcblk& item) {
    const std::size_t at = item.channel_url.find("/@");
    if (item.uploader.empty() && at != std::string::npos)
        item.uploader = item.channel_url.substr(at + 1);
}

// A channel of a search filtered to channels or of a channels grid. The site has moved the
// texts: today subscriberCountText holds the handle and videoCountText the subscribers.
std::optional<ytsrcblk> ReadChannel(const QJsonObject& body, const RowStyle& style, Skipped&) {
    ytsrcblk item;
    item.kind = ItemKind::Channel;
    item.channel_url =
        OwnChannelAddress(At(body, {"navigationEndpoint"}), TextAt(body, {"channelId"}));
    if (item.channel_url.empty())
        return std::nullopt;
    item.title = TextAt(body, {"title"});
    std::string first = TextAt(body, {"subscriberCountText"});
    std::string second = TextAt(body, {"videoCountText"});
    if (first.starts_with('@')) {
        item.uploader = std::move(first);
        item.meta_views = std::move(second);
    } else {
        item.meta_views = std::move(first);
        item.video_count = std::move(second);
    }
    SetHandleFromAddress(item);
    item.description = TextAt(body, {"descriptionSnippet"});
    SetThumbnail(item, At(body, {"thumbnail", "thumbnails"}), style);
    return item;
}

void MakeShort(ytsrcblk& item, const RowStyle& style) {
    item.kind = ItemKind::Short;
    if (item.duration.empty())
        item.duration = "Short";
    SetUploader(item, {}, style); // a Short names no channel: the page's own
}

// A Short's spoken label, "Title, 13K views – play Short": title and views, where the view
// model has no texts of its own for them.
struct SpokenShort {
    std::string title;
    std::string views;
};

SpokenShort SplitSpokenShort(std::string text) {
    constexpr std::string_view kPlay = " \xE2\x80\x93 play Short";
    if (text.ends_with(kPlay))
        text.resize(text.size() - kPlay.size());
    const std::size_t comma = text.rfind(", ");
    if (comma == std::string::npos || text.find("view", comma) == std::string::npos)
        return {std::move(text), {}};
    return {text.substr(0, comma), text.substr(comma + 2)};
}

// A Short of a channel's Shorts tab or a Shorts shelf, as today's pages have it.
std::optional<ytsrcblk> ReadShortsLockup(const QJsonObject& body, const RowStyle& style, Skipped&) {
    ytsrcblk item;
    item.code = FirstTextAt(body, {{"onTap", "innertubeCommand", "reelWatchEndpoint", "videoId"},
                                   {"onTap", "innertubeCommand", "watchEndpoint", "videoId"}});
    if (item.code.empty())
        return std::nullopt;
    SpokenShort spoken = SplitSpokenShort(TextAt(body, {"accessibilityText"}));
    item.title = TextAt(body, {"overlayMetadata", "primaryText"});
    if (item.title.empty())
        item.title = std::move(spoken.title);
    // A playlist of Shorts says the views only in the label.
    item.meta_views = TextAt(body, {"overlayMetadata", "secondaryText"});
    if (item.meta_views.empty())
        item.meta_views = std::move(spoken.views);
    SetThumbnail(item,
                 FirstAt(body, {{"thumbnailViewModel", "thumbnailViewModel", "image", "sources"},
                                {"thumbnail", "sources"},
                                {"thumbnailViewModel", "image", "sources"}}),
                 style);
    MakeShort(item, style);
    return item;
}

// A Short as the pages of 2021-2024 have it.
std::optional<ytsrcblk> ReadReelItem(const QJsonObject& body, const RowStyle& style, Skipped&) {
    ytsrcblk item;
    item.code = TextAt(body, {"videoId"});
    if (item.code.empty())
        return std::nullopt;
    item.title = FirstTextAt(body, {{"headline"}, {"title"}});
    item.meta_views = TextAt(body, {"viewCountText"});
    SetThumbnail(item, At(body, {"thumbnail", "thumbnails"}), style);
    MakeShort(item, style);
    return item;
}

// The text of the first badge on a lockup's picture (a video's length, a playlist's count),
// with the marks its badges' styles give.
std::string LockupBadge(const QJsonValue& thumbnail, VideoMarks& marks) {
    std::string first;
    for (const QJsonValue& overlay : At(thumbnail, {"overlays"}).toArray()) {
        const QJsonArray badges =
            FirstAt(overlay, {{"thumbnailBottomOverlayViewModel", "badges"},
                              {"thumbnailOverlayBadgeViewModel", "thumbnailBadges"}})
                .toArray();
        for (const QJsonValue& badge : badges) {
            MarkStyled(marks, TextAt(badge, {"thumbnailBadgeViewModel", "badgeStyle"}));
            std::string text = TextAt(badge, {"thumbnailBadgeViewModel", "text"});
            if (first.empty())
                first = std::move(text);
        }
    }
    return first;
}

// Badge rows of a lockup's metadata ("Members only"), which MetadataRows leaves out.
void ReadLockupBadgeRows(const QJsonValue& metadata, VideoMarks& marks) {
    for (const QJsonValue& row :
         At(metadata, {"metadata", "contentMetadataViewModel", "metadataRows"}).toArray()) {
        for (const QJsonValue& badge : At(row, {"badges"}).toArray()) {
            const QJsonValue body = At(badge, {"badgeViewModel"});
            MarkStyled(marks, TextAt(body, {"badgeStyle"}));
            if (TextAt(body, {"badgeText"}) == "Members only")
                marks.members_only = true;
        }
    }
}

struct MetadataRow {
    std::vector<std::string> texts;
    std::string channel_url; // where the row's first part links, when to a channel
};

// A lockup's rows of parts as the page shows them, without badge rows ("Dubbed",
// "Fundraiser"), which have no parts, and without rows left empty.
std::vector<MetadataRow> MetadataRows(const QJsonValue& metadata) {
    std::vector<MetadataRow> rows;
    for (const QJsonValue& row :
         At(metadata, {"metadata", "contentMetadataViewModel", "metadataRows"}).toArray()) {
        const QJsonArray parts = At(row, {"metadataParts"}).toArray();
        MetadataRow read;
        read.texts = Parts(parts, {"text"});
        if (read.texts.empty())
            continue;
        read.channel_url = ChannelAddress(LinkTarget(At(parts.at(0), {"text"})));
        rows.push_back(std::move(read));
    }
    return rows;
}

// A lockup keeps uploader, views and age in rows of parts: with two rows or more the first
// names the channel and the last holds views and age; a single row holds views and age (a
// channel's own grid). A playlist's or podcast's row names the channel only.
std::optional<ytsrcblk> ReadMediaLockup(const QJsonObject& body, const RowStyle& style,
                                        bool playlist) {
    const QJsonValue watch = At(
        body, {"rendererContext", "commandContext", "onTap", "innertubeCommand", "watchEndpoint"});
    ytsrcblk item;
    if (playlist) {
        const std::string first = TextAt(watch, {"videoId"});
        const std::string list =
            FirstTextAt(body, {{"rendererContext", "commandContext", "onTap", "innertubeCommand",
                                "watchEndpoint", "playlistId"},
                               {"contentId"}});
        if (first.empty() || list.empty())
            return std::nullopt;
        MakePlaylist(item, first, list);
    } else {
        item.code = FirstTextAt(body, {{"contentId"},
                                       {"rendererContext", "commandContext", "onTap",
                                        "innertubeCommand", "watchEndpoint", "videoId"}});
        if (item.code.empty())
            return std::nullopt;
    }

    const QJsonValue metadata = At(body, {"metadata", "lockupMetadataViewModel"});
    item.title = TextAt(metadata, {"title"});
    const std::vector<MetadataRow> rows = MetadataRows(metadata);
    std::string uploader;
    if (!rows.empty() && (playlist || rows.size() > 1)) {
        uploader = rows.front().texts.front();
        item.channel_url = rows.front().channel_url;
    }
    // Where the byline links nowhere, the uploader's picture links to the channel.
    if (item.channel_url.empty())
        item.channel_url =
            ChannelAddress(At(metadata, {"image", "decoratedAvatarViewModel", "rendererContext",
                                         "commandContext", "onTap", "innertubeCommand"}));
    if (!playlist && !rows.empty()) {
        const std::vector<std::string>& counts = rows.back().texts;
        if (counts.size() > 0)
            item.meta_views = counts[0];
        if (counts.size() > 1)
            item.meta_age = counts[1];
    }
    SetUploader(item, uploader, style);

    const QJsonValue thumbnail = FirstAt(body, {{"contentImage", "thumbnailViewModel"},
                                                {"contentImage", "collectionThumbnailViewModel",
                                                 "primaryThumbnail", "thumbnailViewModel"}});
    SetThumbnail(item, At(thumbnail, {"image", "sources"}), style);
    (playlist ? item.video_count : item.duration) = LockupBadge(thumbnail, item.marks);
    ReadLockupBadgeRows(metadata, item.marks);
    if (item.marks.live)
        item.marks.watching = item.meta_views;
    // A premiere's row says when it starts where an upload's says its views.
    if (item.marks.upcoming && item.meta_views.starts_with("Premieres"))
        item.marks.premieres = item.meta_views;
    return item;
}

std::optional<ytsrcblk> ReadVideoLockup(const QJsonObject& body, const RowStyle& style, Skipped&) {
    return ReadMediaLockup(body, style, false);
}

std::optional<ytsrcblk> ReadPlaylistLockup(const QJsonObject& body, const RowStyle& style,
                                           Skipped&) {
    return ReadMediaLockup(body, style, true);
}

// A channel as a lockup: where its tap leads (else its id). Its rows hold a handle ("@name"),
// counts in the site's order (subscribers, then videos) and maybe a line about the channel.
std::optional<ytsrcblk> ReadChannelLockup(const QJsonObject& body, const RowStyle& style,
                                          Skipped&) {
    ytsrcblk item;
    item.kind = ItemKind::Channel;
    item.channel_url = OwnChannelAddress(
        At(body, {"rendererContext", "commandContext", "onTap", "innertubeCommand"}),
        TextAt(body, {"contentId"}));
    if (item.channel_url.empty())
        return std::nullopt;
    const QJsonValue metadata = At(body, {"metadata", "lockupMetadataViewModel"});
    item.title = TextAt(metadata, {"title"});
    std::vector<std::string> counts;
    for (MetadataRow& row : MetadataRows(metadata)) {
        for (std::string& text : row.texts) {
            if (item.uploader.empty() && text.starts_with('@'))
                item.uploader = std::move(text);
            else if (text.front() >= '0' && text.front() <= '9')
                counts.push_back(std::move(text));
            else if (item.description.empty())
                item.description = std::move(text);
        }
    }
    if (counts.size() > 0)
        item.meta_views = std::move(counts[0]);
    if (counts.size() > 1)
        item.video_count = std::move(counts[1]);
    SetHandleFromAddress(item);
    SetThumbnail(item,
                 FirstAt(body, {{"contentImage", "decoratedAvatarViewModel", "avatar",
                                 "avatarViewModel", "image", "sources"},
                                {"contentImage", "avatarViewModel", "image", "sources"},
                                {"contentImage", "thumbnailViewModel", "image", "sources"}}),
                 style);
    return item;
}

struct LockupKind {
    std::string_view type;
    RowReader read;
};

// A podcast opens its first episode in its list, as a playlist does.
constexpr std::array<LockupKind, 4> kLockupKinds = {{
    {"LOCKUP_CONTENT_TYPE_VIDEO", ReadVideoLockup},
    {"LOCKUP_CONTENT_TYPE_PLAYLIST", ReadPlaylistLockup},
    {"LOCKUP_CONTENT_TYPE_PODCAST", ReadPlaylistLockup},
    {"LOCKUP_CONTENT_TYPE_CHANNEL", ReadChannelLockup},
}};

// A lockup names its kind by a content type; a type not in the table is skipped and counted.
std::optional<ytsrcblk> ReadLockup(const QJsonObject& body, const RowStyle& style,
                                   Skipped& skipped) {
    const std::string type = TextAt(body, {"contentType"});
    for (const LockupKind& kind : kLockupKinds) {
        if (type == kind.type)
            return kind.read(body, style, skipped);
    }
    ++skipped[type.empty() ? std::string("lockupViewModel") : KindName(type)];
    return std::nullopt;
}

// A grid cell around a row of another kind.
std::optional<ytsrcblk> ReadRichItem(const QJsonObject& body, const RowStyle& style,
                                     Skipped& skipped) {
    return ReadRow(At(body, {"content"}).toObject(), style, skipped);
}

struct RowKind {
    std::string_view renderer;
    RowReader read;
};

constexpr std::array<RowKind, 15> kRowKinds = {{
    {"videoRenderer", ReadVideo},
    {"compactVideoRenderer", ReadVideo},
    {"gridVideoRenderer", ReadVideo},
    {"playlistVideoRenderer", ReadPlaylistVideo},
    {"playlistRenderer", ReadPlaylist},
    {"compactPlaylistRenderer", ReadPlaylist},
    {"gridPlaylistRenderer", ReadPlaylist},
    {"radioRenderer", ReadPlaylist},
    {"compactRadioRenderer", ReadPlaylist},
    {"channelRenderer", ReadChannel},
    {"gridChannelRenderer", ReadChannel},
    {"shortsLockupViewModel", ReadShortsLockup},
    {"reelItemRenderer", ReadReelItem},
    {"lockupViewModel", ReadLockup},
    {"richItemRenderer", ReadRichItem},
}};

// Sections that hold the page's own list, and the key of their entries. Shelves are not here:
// what stands beside the list is skipped with them.
struct SectionKind {
    std::string_view renderer;
    std::string_view entries;
};

constexpr std::array<SectionKind, 7> kSectionKinds = {{
    {"sectionListRenderer", "contents"},
    {"itemSectionRenderer", "contents"},
    {"richGridRenderer", "contents"},
    {"gridRenderer", "items"},
    {"playlistVideoListRenderer", "contents"},
    {"appendContinuationItemsAction", "continuationItems"},
    {"reloadContinuationItemsCommand", "continuationItems"},
}};

// What the site puts in place of rows: a renderer and where its text is.
struct MessageKind {
    std::string_view renderer;
    std::string_view text;
};

constexpr std::array<MessageKind, 4> kMessageKinds = {{
    {"channelAgeGateRenderer", "header"},
    {"backgroundPromoRenderer", "title"},
    {"messageRenderer", "text"},
    {"alertRenderer", "text"},
}};

NextPage ReadNextPage(const QJsonObject& body) {
    QJsonValue endpoint = At(body, {"continuationEndpoint"});
    // Some pages wrap the continuation in a list of commands.
    for (const QJsonValue& command :
         At(endpoint, {"commandExecutorCommand", "commands"}).toArray()) {
        if (At(command, {"continuationCommand"}).isObject()) {
            endpoint = command;
            break;
        }
    }
    NextPage next;
    next.api_path = TextAt(endpoint, {"commandMetadata", "webCommandMetadata", "apiUrl"});
    next.token = TextAt(endpoint, {"continuationCommand", "token"});
    return next;
}

// A message in place of rows; true when the wrapper is one.
bool ReadMessage(const QJsonObject& wrapper, RowList& list) {
    for (const MessageKind& kind : kMessageKinds) {
        const QJsonValue body = wrapper.value(Latin1(kind.renderer));
        if (!body.isObject())
            continue;
        if (list.message.empty())
            list.message = TextAt(body, {kind.text});
        return true;
    }
    return false;
}

void Collect(const QJsonArray& entries, const RowStyle& style, std::size_t max_rows, RowList& list,
             int depth) {
    for (const QJsonValue& entry : entries) {
        const QJsonObject wrapper = entry.toObject();
        if (const QJsonValue more = wrapper.value(QLatin1StringView("continuationItemRenderer"));
            more.isObject()) {
            NextPage next = ReadNextPage(more.toObject());
            if (!next.token.empty())
                list.next = std::move(next);
            continue;
        }
        // A wrapper may hold several sections (an empty section list beside the grid of a
        // channel's tab): each is read, so none can hide the rows of another.
        bool section = false;
        for (const SectionKind& kind : kSectionKinds) {
            const QJsonValue body = wrapper.value(Latin1(kind.renderer));
            if (!body.isObject())
                continue;
            section = true;
            list.has_list = true;
            if (depth < kMaxSectionDepth)
                Collect(At(body, {kind.entries}).toArray(), style, max_rows, list, depth + 1);
        }
        if (section || ReadMessage(wrapper, list) ||
            ReadSearchCorrection(wrapper, list.correction) || list.rows.size() >= max_rows)
            continue;
        if (std::optional<ytsrcblk> row = ReadRow(wrapper, style, list.skipped))
            list.rows.push_back(std::move(*row));
    }
}

} // namespace

std::optional<ytsrcblk> ReadRow(const QJsonObject& wrapper, const RowStyle& style,
                                Skipped& skipped) {
    for (const RowKind& kind : kRowKinds) {
        const QJsonValue body = wrapper.value(Latin1(kind.renderer));
        if (body.isObject())
            return kind.read(body.toObject(), style, skipped);
    }
    for (auto it = wrapper.begin(); it != wrapper.end(); ++it) {
        if (it.value().isObject())
            ++skipped[KindName(Utf8(it.key()))];
    }
    return std::nullopt;
}

void CollectRows(const QJsonArray& entries, const RowStyle& style, std::size_t max_rows,
                 RowList& list) {
    Collect(entries, style, max_rows, list, 0);
}

} // namespace kivo
