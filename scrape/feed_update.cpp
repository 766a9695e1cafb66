/*
 * Refreshes the followed channels' feeds into the database and, separately, turns the stored rows
 * into a page to show; the two halves meet only in FeedStore. A refresh opens the store and checks
 * its pause before it sends a request, fetches the feeds, stores them, and asks for lengths only
 * for the video ids Store reports as added. Last it writes the refresh results into the
 * subscriptions file and drops rows of channels that file no longer lists. Building a page sends
 * no requests, but showing the first page moves the last-looked time that decides which rows count
 * as new.
 */
#include "scrape/feed_update.h"

#include "model/feed_address.h"
#include "model/site.h"
#include "model/statefile.h"
#include "model/subscriptions.h"
#include "scrape/feed_refresh.h"
#include "scrape/feed_store.h"
#include "scrape/modern_page.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <set>

namespace kivo {

namespace {

constexpr int kFeedPageRows = 20;
constexpr int kPagerButtons = 8;

std::string ChannelVideosAddress(const std::string& channel_id) {
    return SiteOrigin() + "/channel/" + channel_id + "/videos";
}

// The lengths of the new uploads, from the Videos tab of the channels that have them; the
// channels with the most recent new upload first, at most max_requests of them.
std::vector<std::pair<std::string, std::string>>
LengthsOfNew(const PageSource& source, const std::vector<ChannelFeed>& feeds,
             const std::set<std::string>& added, const FeedUpdateOptions& options, int* requests) {
    std::vector<std::pair<std::int64_t, std::string>> channels;
    for (const ChannelFeed& feed : feeds) {
        // -1 means no new upload here needs a length. Shorts don't count, so a channel that only
        // added Shorts costs no request.
        std::int64_t newest = -1;
        for (const FeedEntry& e : feed.entries)
            if (added.count(e.video_id) && !e.is_short)
                newest = std::max(newest, e.published);
        if (newest >= 0)
            channels.emplace_back(newest, feed.channel_id);
    }
    // Sorting through reverse iterators puts the largest pair first: the latest upload leads, and
    // equal times are ordered by channel id.
    std::sort(channels.rbegin(), channels.rend());
    // With 42 channels and a limit of 30 the 12 with the oldest new uploads are dropped; a
    // negative limit becomes 0, so nothing is requested.
    if (static_cast<int>(channels.size()) > options.max_length_requests)
        channels.resize(static_cast<std::size_t>(std::max(options.max_length_requests, 0)));
    *requests = static_cast<int>(channels.size());
    // Each index appends only to its own slot, so parallel calls need no lock around the results.
    std::vector<std::vector<std::pair<std::string, std::string>>> found(channels.size());
    ParallelFor(channels.size(), options.parallel, [&](std::size_t i) {
        if (options.abort && *options.abort)
            return;
        const std::string address = ChannelVideosAddress(channels[i].second);
        const FetchResult page = source.Fetch(PageRequestFor(address, true), options.abort);
        // A page that fails only leaves its videos without a length; it is not reported as a
        // failure of the refresh.
        if (page.status != 200)
            return;
        // The tab also lists older videos, so only ids added by this refresh are kept.
        for (const ytsrcblk& item : ReadListingPage(page.text, address).items)
            if (added.count(item.code) && !item.duration.empty())
                found[i].emplace_back(item.code, item.duration);
    });
    std::vector<std::pair<std::string, std::string>> lengths;
    for (auto& part : found)
        lengths.insert(lengths.end(), part.begin(), part.end());
    return lengths;
}

// A rebuilt store counts as opened: the refresh goes on and fills it, while moved_to tells the
// caller where the old file went.
bool OpenStore(FeedStore& store, FeedUpdate& update) {
    switch (store.open()) {
    case FeedStore::Open::Ready:
        return true;
    case FeedStore::Open::Rebuilt:
        update.moved_to = store.moved_to();
        return true;
    case FeedStore::Open::Failed:
        break;
    }
    update.problem = "The feed's database cannot be opened: " + store.error();
    return false;
}

} // namespace

FeedUpdate UpdateFeeds(const PageSource& source, const QString& database,
                       const FeedUpdateOptions& options) {
    FeedUpdate update;
    Subscriptions subs;
    if (subs.Load() == PageListLoad::Unreadable) {
        update.problem = Subscriptions::FilePath().toStdString() + " cannot be read.";
        return update;
    }
    // Must come before the store is opened: the feed normally lives in this folder, and SQLite
    // does not create a missing folder for its file.
    EnsureConfigDir();
    FeedStore store(database);
    if (!OpenStore(store, update))
        return update;
    const std::int64_t started = QDateTime::currentSecsSinceEpoch();
    if (const std::int64_t until = store.RefusedUntil(); until > started) {
        // Asking again before then would only prolong the refusal.
        update.paused = true;
        update.refused_until = until;
        return update;
    }
    std::vector<std::string> ids;
    std::map<std::string, std::string> names;
    for (const Subscription& s : subs.list()) {
        ids.push_back(s.id);
        names[s.id] = s.name;
    }
    update.channels = static_cast<int>(ids.size());
    const FeedRefresh refresh =
        RefreshFeeds(source, ids, options.abort, options.parallel, options.progress);
    // Read again after the fetches, which can take a while. If the refresh starts at 1000, the
    // user looks at the feed at 1005 and the rows are stored at 1010, they still count as new;
    // stamped 1000, they would not.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    std::vector<ChannelFeed> read;
    // The pointers lead into refresh.outcomes, so refresh must stay alive and unchanged until the
    // subscriptions edit below is done.
    std::map<std::string, const FeedOutcome*> outcomes;
    for (const FeedOutcome& out : refresh.outcomes) {
        outcomes[out.channel_id] = &out;
        if (!out.error.empty()) {
            // What was read before stays; the channel says why it is not newer.
            update.failures.push_back({out.channel_id, names[out.channel_id], out.error});
            continue;
        }
        // Copied, not moved, because the edit below still reads the entries of the outcome. The id
        // that was asked for replaces the feed's own, so the rows match the ids KeepOnly compares.
        ChannelFeed feed = out.feed;
        feed.channel_id = out.channel_id;
        read.push_back(std::move(feed));
    }
    update.read = static_cast<int>(read.size());
    std::vector<std::string> added;
    // Returning here leaves the subscriptions file untouched, so no channel gets a new refresh
    // time for rows that were not saved.
    if (!store.Store(read, now, &added)) {
        update.problem = "The feed's database cannot be written: " + store.error();
        return update;
    }
    update.added = static_cast<int>(added.size());
    // After a refusal the lengths are not asked for either, but the feeds read before it are
    // already stored.
    if (refresh.refused) {
        update.refused_until = now + PauseAfterRefusal(refresh);
        store.SetRefusedUntil(update.refused_until);
    } else if (!added.empty()) {
        const std::set<std::string> fresh(added.begin(), added.end());
        store.SetDurations(LengthsOfNew(source, read, fresh, options, &update.length_requests));
    }
    // Has to follow Store, so that a watched video whose row arrived in this very refresh is
    // marked too.
    if (!options.watched.empty())
        store.MarkSeen(options.watched);

    // The file may have changed while the feeds came: only the refreshed fields are written,
    // and only for channels still followed.
    std::vector<std::string> followed;
    const SubscriptionsEdit edit = EditSubscriptions([&](Subscriptions& now_subs) {
        for (const Subscription& s : now_subs.list())
            followed.push_back(s.id);
        // Channels dropped during the fetch are not found and are skipped; ones followed meanwhile
        // have no outcome and keep their fields.
        for (const auto& [id, out] : outcomes) {
            Subscription* s = now_subs.Find(id);
            if (!s)
                continue;
            // last_refresh is left alone on an error, so it keeps telling when the channel was
            // last read successfully.
            if (!out->error.empty()) {
                s->last_error = out->error;
                continue;
            }
            s->last_refresh = now;
            s->last_error.clear();
            // The first entry's time is used, and max keeps the stored time from going back when
            // that entry is older than one seen before.
            if (!out->feed.entries.empty())
                s->newest_upload = std::max(s->newest_upload, out->feed.entries.front().published);
        }
        return true;
    });
    // The list is filled inside the edit. Had the edit failed before that, an empty list would
    // read as no channel being followed, so rows are dropped only after a successful write.
    if (edit.write.written)
        store.KeepOnly(followed);
    else
        update.problem = Subscriptions::FilePath().toStdString() + " cannot be written.";
    return update;
}

PageResult ReadFeedPage(const QString& database, const std::string& address, std::int64_t now) {
    PageResult page;
    page.page_title = "Subscriptions";
    FeedStore store(database);
    switch (store.open()) {
    case FeedStore::Open::Ready:
        break;
    case FeedStore::Open::Rebuilt:
        // Said here, where the user looks; the next refresh fills the new one.
        page.failed = true;
        page.reason = "The feed's database could not be read; it was kept as " +
                      store.moved_to().toStdString() + ". Press R to fill a new one.";
        return page;
    case FeedStore::Open::Failed:
        page.failed = true;
        page.reason = "The feed's database cannot be opened: " + store.error();
        return page;
    }
    page.status = 200;
    const FeedPageParts parts = ParseFeedAddress(address);
    const int total = store.Count(parts.hide_seen);
    // Rounds up: 41 rows give (41 + 19) / 20 = 3 pages. An empty feed still has one page, and a
    // page number past the end shows the last one.
    const int pages = std::max(1, (total + kFeedPageRows - 1) / kFeedPageRows);
    const int current = std::min(parts.page, pages);
    // Read before SetLastLooked below overwrites it, or no row on the first page would be marked
    // new.
    const std::int64_t looked = store.LastLooked();
    for (const FeedRow& row :
         store.Rows((current - 1) * kFeedPageRows, kFeedPageRows, parts.hide_seen)) {
        ytsrcblk item = FeedItem(row, now);
        if (row.first_seen > looked)
            item.meta_age = "New, " + item.meta_age;
        if (row.seen)
            item.meta_views = item.meta_views.empty() ? "Seen" : item.meta_views + ", seen";
        page.items.push_back(std::move(item));
    }
    if (current == 1)
        store.SetLastLooked(now);
    // The pager: the pages around this one.
    const int first = std::max(1, std::min(current - kPagerButtons / 2, pages - kPagerButtons + 1));
    // Page 10 of 20 gets buttons 6 to 13; page 19 gets 13 to 20, as the start is held back to keep
    // eight buttons. With 3 pages the start is raised to 1 and the loop ends at 3.
    for (int p = first; p <= pages && p < first + kPagerButtons; ++p)
        page.buttons.push_back({{}, std::to_string(p), FeedPageAddress({p, parts.hide_seen})});
    return page;
}

} // namespace kivo
