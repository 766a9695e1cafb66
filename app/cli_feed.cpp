// kivo-cli feed: refreshing the followed channels' feeds, and the feed's rows as a listing.

#include "app/cli_commands.h"
#include "app/cli_json.h"
#include "model/statefile.h"
#include "scrape/feed_store.h"
#include "scrape/feed_update.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace kivo::cli {

namespace {

// Page N starts at row (N - 1) * 20, so page 3 begins at row 40, counted from 0. The help text of
// feed states the same page size.
constexpr int kPageRows = 20;

// Messages go to standard error, which leaves standard output to the JSON alone.
void Say(const std::string& text) {
    std::fprintf(stderr, "kivo-cli: feed: %s\n", text.c_str());
}

int Refresh(const SourceSettings& settings) {
    FeedUpdateOptions options;
    options.progress = [](int done, int total) {
        std::fprintf(stderr, "Refreshing %d/%d\n", done, total);
    };
    const FeedUpdate update = UpdateFeeds(*MakePageSource(settings), FeedDatabasePath(), options);
    if (!update.moved_to.isEmpty())
        Say("the feed's database could not be read; it was kept as " +
            update.moved_to.toStdString() + " and starts anew");
    // A pause ends the command before the failures and the summary are printed.
    if (update.paused) {
        Say("the site refused the last refresh; nothing is sent before " +
            QDateTime::fromSecsSinceEpoch(update.refused_until)
                .toString("yyyy-MM-dd HH:mm:ss")
                .toStdString());
        return 1;
    }
    // Failures are listed before the general problem is checked, so they are shown even when the
    // refresh as a whole broke off.
    for (const FeedFailure& f : update.failures)
        Say(f.channel_id + " (" + f.name + "): " + f.error);
    if (!update.problem.empty()) {
        Say(update.problem);
        return 1;
    }
    Say("read " + std::to_string(update.read) + " of " + std::to_string(update.channels) +
        " channels");
    // The summary is printed either way; a refresh that is not complete still gives status 1.
    return update.complete() ? 0 : 1;
}

int Show(const CommandLine& line) {
    int page = 1;
    if (const std::string given = line.Value("--page"); !given.empty()) {
        page = std::atoi(given.c_str());
        // Converting the number back catches what atoi lets through: "3x" gives 3, and "3" differs
        // from "3x". "03" and "+3" are refused in the same way, and "abc" gives 0, which is below
        // 1.
        if (page < 1 || std::to_string(page) != given) {
            Say("--page takes a number from 1 on");
            return 2;
        }
    }
    EnsureConfigDir();
    FeedStore store(FeedDatabasePath());
    switch (store.open()) {
    case FeedStore::Open::Ready:
        break;
    // A rebuilt database is no failure: the notice is printed and the listing goes on.
    case FeedStore::Open::Rebuilt:
        Say("the feed's database could not be read; it was kept as " +
            store.moved_to().toStdString() + " and starts anew");
        break;
    case FeedStore::Open::Failed:
        Say("cannot open the feed's database: " + store.error());
        return 1;
    }
    const bool all = line.Has("--all");
    const int total = store.Count(false);
    // The rows are put into a PageResult so that PageJson can print them in the listing's format.
    // No page was fetched, so the status 200 is set by hand.
    PageResult result;
    result.status = 200;
    result.page_title = "Subscriptions";
    // One reading of the clock serves all rows of the listing.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // With --all the offset is 0 and the limit is the total, so a --page given as well has no
    // effect beyond its check.
    for (const FeedRow& row :
         store.Rows(all ? 0 : (page - 1) * kPageRows, all ? total : kPageRows, false))
        result.items.push_back(FeedItem(row, now));
    const std::string json = PageJson(result, true);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

} // namespace

int FeedCommand(const CommandLine& line, const SourceSettings& settings) {
    if (line.operands.empty())
        return Show(line);
    // refresh takes no options; combined with --all or --page it ends in the usage line and status
    // 2.
    if (line.operands[0] == "refresh" && !line.Has("--all") && line.Value("--page").empty())
        return Refresh(settings);
    std::fprintf(stderr, "usage: kivo-cli feed [--all] [--page N] | kivo-cli feed refresh\n");
    return 2;
}

} // namespace kivo::cli
