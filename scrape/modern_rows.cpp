#include "scrape/modern_rows.h"

#include "model/site.h"
#include "scrape/json_text.h"

#include <QJsonValue>
#include <array>
#include <initializer_list>
#include <string_view>

namespace kivo {

namespace {

// Sections nest a few levels deep (section list, item section, grid); deeper is not a list.
constexpr int kMaxSectionDepth = 6;

using RowReader = std::optional<ytsrcblk> (*)(const QJsonObject& body, const RowStyle& style);

// The first non-empty text among the keys.
std::string FirstText(const QJsonObject& body, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        std::string text = TextAt(body, {key});
        if (!text.empty())
            return text;
    }
    return {};
}

// Texts of a row of parts, without the separators some pages put between them.
std::vector<std::string> Parts(const QJsonArray& parts,
                               std::initializer_list<std::string_view> path) {
    std::vector<std::string> texts;
    for (const QJsonValue& part : parts) {
        std::string text = Text(At(part, path));
        if (text.find_first_not_of(" \xC2\xB7\xE2\x80\xA2") != std::string::npos)
            texts.push_back(std::move(text));
    }
    return texts;
}

void SetThumbnail(ytsrcblk& item, const QJsonValue& list, const RowStyle& style) {
    item.thumb_url = EscapeAmpersands(NearestThumbnail(list, style.thumb_width));
}

void SetUploader(ytsrcblk& item, const std::string& name, const RowStyle& style) {
    item.uploader = name.empty() ? style.uploader : name;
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

std::optional<ytsrcblk> ReadVideo(const QJsonObject& body, const RowStyle& style) {
    ytsrcblk item;
    item.code = TextAt(body, {"videoId"});
    if (item.code.empty())
        return std::nullopt;
    item.title = TextAt(body, {"title"});
    SetUploader(item, FirstText(body, {"ownerText", "longBylineText", "shortBylineText"}), style);
    item.duration = TextAt(body, {"lengthText"});
    if (item.duration.empty())
        item.duration = TimeOverlay(body);
    item.meta_age = TextAt(body, {"publishedTimeText"});
    item.meta_views = TextAt(body, {"viewCountText"});
    const QJsonValue snippet = At(body, {"detailedMetadataSnippets"}).toArray().at(0);
    std::string description = TextAt(snippet, {"snippetText"});
    if (description.empty())
        description = TextAt(body, {"descriptionSnippet"});
    item.description = std::move(description);
    SetThumbnail(item, At(body, {"thumbnail", "thumbnails"}), style);
    return item;
}

// A row of a playlist page: its "videoInfo" holds the views and the age in runs.
std::optional<ytsrcblk> ReadPlaylistVideo(const QJsonObject& body, const RowStyle& style) {
    std::optional<ytsrcblk> item = ReadVideo(body, style);
    if (!item)
        return item;
    const std::vector<std::string> info =
        Parts(At(body, {"videoInfo", "runs"}).toArray(), {"text"});
    if (info.size() > 0)
        item->meta_views = info[0];
    if (info.size() > 1)
        item->meta_age = info[1];
    return item;
}

std::optional<ytsrcblk> ReadPlaylist(const QJsonObject& body, const RowStyle& style) {
    std::string first = TextAt(body, {"navigationEndpoint", "watchEndpoint", "videoId"});
    if (first.empty())
        first = TextAt(At(body, {"videos"}).toArray().at(0), {"childVideoRenderer", "videoId"});
    const std::string list = TextAt(body, {"playlistId"});
    if (first.empty() || list.empty())
        return std::nullopt;
    ytsrcblk item;
    item.code = PlaylistCode(first, list);
    item.is_playlist = true;
    item.title = TextAt(body, {"title"});
    SetUploader(item, FirstText(body, {"longBylineText", "shortBylineText", "ownerText"}), style);
    item.video_count = FirstText(body, {"videoCountText", "videoCountShortText"});
    if (item.video_count.empty() && !TextAt(body, {"videoCount"}).empty())
        item.video_count = TextAt(body, {"videoCount"}) + " videos";
    QJsonValue thumbnails = At(At(body, {"thumbnails"}).toArray().at(0), {"thumbnails"});
    if (!thumbnails.isArray())
        thumbnails = At(body, {"thumbnail", "thumbnails"});
    SetThumbnail(item, thumbnails, style);
    return item;
}

// The text of the first badge on a lockup's picture: a video's length, a playlist's count.
std::string LockupBadge(const QJsonValue& thumbnail) {
    for (const QJsonValue& overlay : At(thumbnail, {"overlays"}).toArray()) {
        QJsonArray badges = At(overlay, {"thumbnailBottomOverlayViewModel", "badges"}).toArray();
        if (badges.isEmpty())
            badges = At(overlay, {"thumbnailOverlayBadgeViewModel", "thumbnailBadges"}).toArray();
        for (const QJsonValue& badge : badges) {
            std::string text = TextAt(badge, {"thumbnailBadgeViewModel", "text"});
            if (!text.empty())
                return text;
        }
    }
    return {};
}

// A lockup keeps uploader, views and age in rows of parts, as the page shows them: with two
// rows or more the first names the channel and the last holds views and age; a single row
// holds views and age (a channel's own grid).
std::optional<ytsrcblk> ReadLockup(const QJsonObject& body, const RowStyle& style) {
    const QString type = body.value(QLatin1StringView("contentType")).toString();
    const bool playlist = type == QLatin1StringView("LOCKUP_CONTENT_TYPE_PLAYLIST");
    if (!playlist && type != QLatin1StringView("LOCKUP_CONTENT_TYPE_VIDEO"))
        return std::nullopt;
    const QJsonValue watch = At(
        body, {"rendererContext", "commandContext", "onTap", "innertubeCommand", "watchEndpoint"});
    ytsrcblk item;
    if (playlist) {
        const std::string first = TextAt(watch, {"videoId"});
        std::string list = TextAt(watch, {"playlistId"});
        if (list.empty())
            list = TextAt(body, {"contentId"});
        if (first.empty() || list.empty())
            return std::nullopt;
        item.code = PlaylistCode(first, list);
        item.is_playlist = true;
    } else {
        item.code = TextAt(body, {"contentId"});
        if (item.code.empty())
            item.code = TextAt(watch, {"videoId"});
        if (item.code.empty())
            return std::nullopt;
    }

    const QJsonValue metadata = At(body, {"metadata", "lockupMetadataViewModel"});
    item.title = TextAt(metadata, {"title"});
    std::vector<std::vector<std::string>> rows;
    for (const QJsonValue& row :
         At(metadata, {"metadata", "contentMetadataViewModel", "metadataRows"}).toArray())
        rows.push_back(Parts(At(row, {"metadataParts"}).toArray(), {"text"}));
    std::string uploader;
    if (!rows.empty() && (playlist || rows.size() > 1) && !rows.front().empty())
        uploader = rows.front().front();
    if (!playlist && !rows.empty()) {
        const std::vector<std::string>& counts = rows.back();
        if (counts.size() > 0)
            item.meta_views = counts[0];
        if (counts.size() > 1)
            item.meta_age = counts[1];
    }
    SetUploader(item, uploader, style);

    QJsonValue thumbnail = At(body, {"contentImage", "thumbnailViewModel"});
    if (!thumbnail.isObject())
        thumbnail = At(body, {"contentImage", "collectionThumbnailViewModel", "primaryThumbnail",
                              "thumbnailViewModel"});
    SetThumbnail(item, At(thumbnail, {"image", "sources"}), style);
    (playlist ? item.video_count : item.duration) = LockupBadge(thumbnail);
    return item;
}

// A grid cell around a row of another kind.
std::optional<ytsrcblk> ReadRichItem(const QJsonObject& body, const RowStyle& style) {
    return ReadRow(At(body, {"content"}).toObject(), style);
}

struct RowKind {
    std::string_view renderer;
    RowReader read;
};

constexpr std::array<RowKind, 9> kRowKinds = {{
    {"videoRenderer", ReadVideo},
    {"compactVideoRenderer", ReadVideo},
    {"gridVideoRenderer", ReadVideo},
    {"playlistVideoRenderer", ReadPlaylistVideo},
    {"playlistRenderer", ReadPlaylist},
    {"compactPlaylistRenderer", ReadPlaylist},
    {"gridPlaylistRenderer", ReadPlaylist},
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

QLatin1StringView Latin1(std::string_view text) {
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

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
        bool section = false;
        for (const SectionKind& kind : kSectionKinds) {
            const QJsonValue body = wrapper.value(Latin1(kind.renderer));
            if (!body.isObject())
                continue;
            section = true;
            list.has_list = true;
            if (depth < kMaxSectionDepth)
                Collect(At(body, {kind.entries}).toArray(), style, max_rows, list, depth + 1);
            break;
        }
        if (section || list.rows.size() >= max_rows)
            continue;
        if (std::optional<ytsrcblk> row = ReadRow(wrapper, style))
            list.rows.push_back(std::move(*row));
    }
}

} // namespace

std::optional<ytsrcblk> ReadRow(const QJsonObject& wrapper, const RowStyle& style) {
    for (const RowKind& kind : kRowKinds) {
        const QJsonValue body = wrapper.value(Latin1(kind.renderer));
        if (body.isObject())
            return kind.read(body.toObject(), style);
    }
    return std::nullopt;
}

void CollectRows(const QJsonArray& entries, const RowStyle& style, std::size_t max_rows,
                 RowList& list) {
    Collect(entries, style, max_rows, list, 0);
}

} // namespace kivo
