/*
 * Finds a channel's id, name and handle in the metadata embedded in its page. ResolveChannel
 * fetches the page and passes its text to ReadChannelIdentity, which also works on a page already
 * at hand. Both report failure through an empty id and a filled reason.
 */
#include "scrape/channel_identity.h"

#include "scrape/page_source.h"

#include "model/bounded_text.h"
#include "model/subscription_files.h"
#include "scrape/page_data.h"

namespace kivo {

ChannelIdentity ReadChannelIdentity(std::string_view page) {
    ChannelIdentity who;
    const PageData data = ReadPageData(page, "ytInitialData");
    if (!data.found) {
        who.reason = data.reason;
        return who;
    }
    // A missing key gives an empty object or string here, so absent metadata ends in the
    // no-channel reason below.
    const QJsonObject meta =
        data.object.value("metadata").toObject().value("channelMetadataRenderer").toObject();
    who.id = ChannelIdFrom(meta.value("externalId").toString().toStdString());
    if (who.id.empty())
        who.id = ChannelIdFrom(meta.value("channelUrl").toString().toStdString());
    if (who.id.empty()) {
        who.reason = "The page names no channel.";
        return who;
    }
    who.name = BoundText(meta.value("title").toString().toStdString(), kTitleBytes);
    const QString vanity = meta.value("vanityChannelUrl").toString();
    // For an address ending in /@name, at is the slash, so at + 1 keeps the @ in the handle.
    const qsizetype at = vanity.lastIndexOf("/@");
    if (at >= 0)
        who.handle = BoundText(vanity.mid(at + 1).toStdString(), kShortBytes);
    return who;
}

ChannelIdentity ResolveChannel(const PageSource& source, const std::string& address,
                               const std::atomic<bool>* abort) {
    const FetchResult page = source.Fetch(PageRequestFor(address), abort);
    if (page.status != 200) {
        ChannelIdentity none;
        none.reason = "The channel's page could not be fetched: " +
                      (page.reason.empty() ? "HTTP " + std::to_string(page.status) : page.reason);
        return none;
    }
    return ReadChannelIdentity(page.text);
}

} // namespace kivo
