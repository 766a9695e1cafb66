#include "scrape/channel_header.h"

#include "model/site.h"
#include "model/web_address.h"
#include "scrape/json_text.h"

#include <QJsonArray>
#include <array>
#include <string_view>

namespace kivo {

namespace {

// The tabs KIVO shows, by the last step of their address: the titles are in the page's
// language. Home holds shelves, and the others hold no rows KIVO reads.
struct TabKind {
    std::string_view step;
    std::string_view title; // when the page gives none
};
constexpr std::array<TabKind, 4> kTabKinds = {{
    {"videos", "Videos"},
    {"shorts", "Shorts"},
    {"streams", "Live"},
    {"playlists", "Playlists"},
}};

// The texts of the header's metadata rows, as the view model of today has them.
std::vector<std::string> HeaderParts(const QJsonObject& data) {
    std::vector<std::string> parts;
    const QJsonValue rows =
        At(data, {"header", "pageHeaderRenderer", "content", "pageHeaderViewModel", "metadata",
                  "contentMetadataViewModel", "metadataRows"});
    for (const QJsonValue& row : rows.toArray())
        for (const QJsonValue& part : At(row, {"metadataParts"}).toArray())
            parts.push_back(TextAt(part, {"text"}));
    return parts;
}

std::string PartWith(const std::vector<std::string>& parts, bool (*matches)(std::string_view)) {
    for (const std::string& part : parts)
        if (matches(part))
            return part;
    return {};
}

bool IsHandle(std::string_view text) {
    return text.starts_with('@');
}

bool IsSubscriberCount(std::string_view text) {
    return text.find("subscriber") != std::string_view::npos;
}

// "@name" of "http://www.youtube.com/@name"; empty for an address without a handle.
std::string HandleIn(const std::string& address) {
    const std::size_t at = address.find("/@");
    return at == std::string::npos ? std::string() : address.substr(at + 1);
}

std::string FirstNonEmpty(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts)
        if (!text.empty())
            return text;
    return {};
}

std::vector<ChannelTab> Tabs(const QJsonObject& data) {
    std::vector<ChannelTab> tabs;
    for (const QJsonValue& tab :
         At(data, {"contents", "twoColumnBrowseResultsRenderer", "tabs"}).toArray()) {
        const QJsonValue body = At(tab, {"tabRenderer"});
        const std::string path =
            TextAt(body, {"endpoint", "commandMetadata", "webCommandMetadata", "url"});
        if (!path.starts_with("/@") && !path.starts_with("/channel/"))
            continue;
        const std::string_view step = std::string_view(path).substr(path.rfind('/') + 1);
        for (const TabKind& kind : kTabKinds) {
            if (step != kind.step)
                continue;
            std::string title = TextAt(body, {"title"});
            tabs.push_back({title.empty() ? std::string(kind.title) : std::move(title),
                            SiteOrigin() + EscapeUrlText(path), At(body, {"selected"}).toBool()});
        }
    }
    return tabs;
}

} // namespace

ChannelHeader ReadChannelHeader(const QJsonObject& data) {
    ChannelHeader header;
    const QJsonValue old = At(data, {"header", "c4TabbedHeaderRenderer"});
    // A playlist's page has a page header too: only a channel's metadata makes a channel.
    header.name = FirstTextAt(data, {{"metadata", "channelMetadataRenderer", "title"},
                                     {"header", "c4TabbedHeaderRenderer", "title"}});
    if (header.name.empty())
        return header;
    // Today's header keeps the handle and the count among its metadata parts, that of 2024
    // in fields of their own; the channel's own address names the handle too.
    const std::vector<std::string> parts = HeaderParts(data);
    header.handle = FirstNonEmpty(
        {PartWith(parts, IsHandle), TextAt(old, {"channelHandleText"}),
         HandleIn(TextAt(data, {"metadata", "channelMetadataRenderer", "vanityChannelUrl"}))});
    header.subscribers =
        FirstNonEmpty({PartWith(parts, IsSubscriberCount), TextAt(old, {"subscriberCountText"})});
    header.tabs = Tabs(data);
    return header;
}

} // namespace kivo
