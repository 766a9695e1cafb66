#include "scrape/page_worker.h"

#include "model/bounded_text.h"
#include "model/site.h"
#include "scrape/fetcher.h"
#include "scrape/listing_scraper.h"
#include "scrape/watch_scraper.h"

namespace kivo {

PageWorker::PageWorker(bool is_video, std::uint64_t tab_id, std::uint64_t serial, std::string addr,
                       bool nav, bool bypass, Deliver deliver)
    : tab(tab_id), address(std::move(addr)), history_nav(nav), bypass_cache(bypass),
      is_video_(is_video), serial_(serial), deliver_(std::move(deliver)) {
    setStackSize(4 * 1024 * 1024);
}

void PageWorker::run() {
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
    }
    if (abort)
        return;
    deliver_(std::move(out));
}

void PageWorker::load(LoadOutcome& out) {
    // A history navigation is started with the address of the entry it returns to.
    const std::string url = is_video_ ? WatchURL(address) : address;
    // A fresh load may use the cache; only a refresh bypasses it.
    FetchResult page = FetchPage(url, history_nav && bypass_cache, &abort);
    out.fetched = true;
    out.result.status = page.status;
    if (abort)
        return;
    if (page.status != 200) {
        out.result.failed = true;
        return;
    }
    out.result = is_video_ ? ScrapeWatch(page.text, address) : ScrapeListing(page.text);
    out.result.status = page.status;
    BoundPageTexts(out.result);
    // Thumbnails are prefetched here so drawing the page only reads the cache.
    for (const ytsrcblk& item : out.result.items) {
        if (abort)
            return;
        FetchFile(item.code, item.thumb_url, nullptr, bypass_cache, &abort);
    }
}

} // namespace kivo
