#include "scrape/page_worker.h"

#include "model/bounded_text.h"
#include "model/feed_address.h"
#include "model/site.h"
#include "scrape/feed_store.h"
#include "scrape/feed_update.h"
#include "scrape/fetcher.h"
#include "scrape/modern_page.h"
#include "scrape/page_source.h"

#include <QDateTime>
#include <cstdio>

namespace kivo {

bool DebugLogOn() {
    static const bool on = qEnvironmentVariable("KIVO_DEBUG") == "1";
    return on;
}

std::string PageLogLine(const std::string& address, const PageResult& page) {
    std::string line = "kivo: page " + address + ": ";
    if (page.failed)
        line += "failed (" + (page.reason.empty() ? std::string("no reason") : page.reason) + ")";
    else
        line += std::to_string(page.items.size()) + " rows";
    if (!page.skipped.empty()) {
        line += "; skipped";
        for (const auto& [kind, count] : page.skipped)
            line += " " + kind + " x" + std::to_string(count);
    }
    return line;
}

PageWorker::PageWorker(bool is_video, std::uint64_t tab_id, std::uint64_t serial, std::string addr,
                       bool nav, bool bypass, Deliver deliver,
                       std::shared_ptr<const PageSource> source)
    : tab(tab_id), address(std::move(addr)), history_nav(nav), bypass_cache(bypass),
      is_video_(is_video), serial_(serial), deliver_(std::move(deliver)),
      source_(source ? std::move(source) : MakePageSource(CurrentSourceSettings())) {
    setStackSize(4 * 1024 * 1024);
}

void PageWorker::run() {
    if (abort)
        return; // dropped while it waited for its turn
    LoadOutcome out;
    out.tab = tab;
    out.serial = serial_;
    out.is_video = is_video_;
    out.address = address;
    out.history_nav = history_nav;
    try {
        load(out);
    } catch (...) {
        // An unexpected error ends the load as failed, never leaves the tab loading.
        out.result.failed = true;
        out.result.reason = "The page could not be read.";
    }
    if (abort)
        return;
    if (DebugLogOn())
        std::fprintf(stderr, "%s\n", PageLogLine(out.address, out.result).c_str());
    deliver_(std::move(out));
}

void PageWorker::load(LoadOutcome& out) {
    if (!is_video_ && IsFeedAddress(address)) {
        // The feed's page comes from the database that the refreshes fill. Its rows show at
        // once; the window fetches the pictures the cache lacks as they are drawn.
        out.fetched = true;
        out.result = ReadFeedPage(FeedDatabasePath(), address, QDateTime::currentSecsSinceEpoch());
        BoundPageTexts(out.result);
        return;
    }
    // A history navigation is started with the address of the entry it returns to.
    const std::string url = is_video_ ? WatchURL(address) : address;
    // A fresh load may use the cache; only a refresh bypasses it.
    FetchResult page = source_->Fetch(PageRequestFor(url, history_nav && bypass_cache), &abort);
    out.fetched = true;
    out.result.status = page.status;
    out.cache_problem = std::move(page.cache_problem);
    if (abort)
        return;
    if (page.status != 200) {
        out.result.failed = true;
        out.result.reason = std::move(page.reason);
        return;
    }
    out.result = is_video_ ? ReadWatchPage(page.text, address) : ReadListingPage(page.text, url);
    out.result.status = page.status;
    BoundPageTexts(out.result);
    FetchThumbnails(out);
}

void PageWorker::FetchThumbnails(const LoadOutcome& out) {
    // Thumbnails are prefetched here, several at a time, so drawing the page only reads the
    // cache.
    std::vector<FileRequest> thumbs;
    for (const ytsrcblk& item : out.result.items)
        thumbs.push_back({PictureName(item.code, item.channel_url), item.thumb_url});
    FetchFiles(*source_, thumbs, bypass_cache, &abort, kThumbnailTransfers);
}

} // namespace kivo
