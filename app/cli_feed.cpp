// kivo-cli feed: refreshing the followed channels' feeds, and the feed's rows as a listing.

#include "app/cli_commands.h"
#include "app/cli_json.h"
#include "model/statefile.h"
#include "model/subscriptions.h"
#include "scrape/feed_refresh.h"
#include "scrape/feed_store.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace kivo::cli {

namespace {

constexpr int kPageRows = 20;

void Say(const std::string& text) {
    std::fprintf(stderr, "kivo-cli: feed: %s\n", text.c_str());
}

bool OpenStore(FeedStore& store) {
    EnsureConfigDir();
    switch (store.open()) {
    case FeedStore::Open::Ready:
        return true;
    case FeedStore::Open::Rebuilt:
        Say("the feed's database could not be read; it was kept as " +
            store.moved_to().toStdString() + " and starts anew");
        return true;
    case FeedStore::Open::Failed:
        break;
    }
    Say("cannot open the feed's database: " + store.error());
    return false;
}

int Refresh(const SourceSettings& settings) {
    Subscriptions subs;
    if (subs.Load() == PageListLoad::Unreadable) {
        Say(Subscriptions::FilePath().toStdString() + " cannot be read");
        return 1;
    }
    FeedStore store(FeedStorePath());
    if (!OpenStore(store))
        return 1;
    const std::int64_t started = QDateTime::currentSecsSinceEpoch();
    if (const std::int64_t until = store.RefusedUntil(); until > started) {
        // Asking again before then would only prolong the refusal.
        Say("the site refused the last refresh; nothing is sent before " +
            QDateTime::fromSecsSinceEpoch(until).toString("yyyy-MM-dd HH:mm:ss").toStdString());
        return 1;
    }
    std::vector<std::string> ids;
    for (const Subscription& s : subs.list())
        ids.push_back(s.id);
    const FeedRefresh refresh =
        RefreshFeeds(*MakePageSource(settings), ids, nullptr, 6, [](int done, int total) {
            std::fprintf(stderr, "Refreshing %d/%d\n", done, total);
        });
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    std::vector<ChannelFeed> read;
    int failed = 0;
    for (const FeedOutcome& out : refresh.outcomes) {
        Subscription* s = subs.Find(out.channel_id);
        if (!out.error.empty()) {
            // What was read before stays; the channel says why it is not newer.
            ++failed;
            Say(out.channel_id + " (" + (s ? s->name : std::string()) + "): " + out.error);
            if (s)
                s->last_error = out.error;
            continue;
        }
        ChannelFeed feed = out.feed;
        feed.channel_id = out.channel_id;
        if (s) {
            s->last_refresh = now;
            s->last_error.clear();
            if (!feed.entries.empty())
                s->newest_upload = feed.entries.front().published;
        }
        read.push_back(std::move(feed));
    }
    if (!store.Store(read, now)) {
        Say("cannot write the feed's database: " + store.error());
        return 1;
    }
    store.KeepOnly(ids);
    if (refresh.refused)
        store.SetRefusedUntil(now + PauseAfterRefusal(refresh));
    const StateWrite write = subs.Save();
    if (!write.written)
        Say("cannot write " + Subscriptions::FilePath().toStdString());
    Say("read " + std::to_string(read.size()) + " of " + std::to_string(ids.size()) + " channels");
    return failed == 0 && write.written ? 0 : 1;
}

int Show(const CommandLine& line) {
    int page = 1;
    if (const std::string given = line.Value("--page"); !given.empty()) {
        page = std::atoi(given.c_str());
        if (page < 1 || std::to_string(page) != given) {
            Say("--page takes a number from 1 on");
            return 2;
        }
    }
    FeedStore store(FeedStorePath());
    if (!OpenStore(store))
        return 1;
    const bool all = line.Has("--all");
    const int total = store.Count(false);
    PageResult result;
    result.status = 200;
    result.page_title = "Subscriptions";
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    for (const FeedRow& row :
         store.Rows(all ? 0 : (page - 1) * kPageRows, all ? total : kPageRows, false))
        result.items.push_back(FeedItem(row, now));
    const std::string json = PageJson(result, true);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

} // namespace

QString FeedStorePath() {
    return ConfigDir() + "feed.sqlite";
}

int FeedCommand(const CommandLine& line, const SourceSettings& settings) {
    if (line.operands.empty())
        return Show(line);
    if (line.operands[0] == "refresh" && !line.Has("--all") && line.Value("--page").empty())
        return Refresh(settings);
    std::fprintf(stderr, "usage: kivo-cli feed [--all] [--page N] | kivo-cli feed refresh\n");
    return 2;
}

} // namespace kivo::cli
