/*
 * Fetches the feeds of many channels over several threads and gathers one outcome for each.
 * RefreshFeeds lets ParallelFor hand out the indexes; a worker writes just the outcome of its own
 * index, while the refusal state and the count of finished requests are shared atomics. Channels
 * skipped after an abort or a refusal get their error text once the workers have joined.
 */
#include "scrape/feed_refresh.h"

#include "model/site.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace kivo {

std::string FeedAddress(const std::string& channel_id) {
    return SiteOrigin() + "/feeds/videos.xml?channel_id=" + channel_id;
}

// Threads claim indexes from one shared counter, so a slow item holds up only its own thread. With
// count 3 and parallel 6, helpers is 3: two threads start and the caller is the third. work has to
// bear concurrent calls and must not throw, as an exception leaving a thread ends the process.
void ParallelFor(std::size_t count, int parallel, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    const auto helpers =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(parallel, 1)), count);
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < helpers; ++t)
        threads.emplace_back(run);
    run();
    // The threads use next and work by reference, so they must end before this returns.
    for (std::thread& thread : threads)
        thread.join();
}

long long PauseAfterRefusal(const FeedRefresh& refresh) {
    constexpr long long kDefaultPause = 15 * 60;
    return refresh.retry_after > 0 ? refresh.retry_after : kDefaultPause;
}

FeedRefresh RefreshFeeds(const PageSource& source, const std::vector<std::string>& channel_ids,
                         const std::atomic<bool>* abort, int parallel,
                         const std::function<void(int done, int total)>& progress) {
    FeedRefresh refresh;
    // Sized before the threads start: growing it later could move outcomes that workers hold
    // references to.
    refresh.outcomes.resize(channel_ids.size());
    const int total = static_cast<int>(channel_ids.size());
    std::atomic<bool> refused{false};
    std::atomic<int> refused_status{0};
    std::atomic<long long> retry_after{0};
    std::atomic<int> done{0};
    std::mutex progress_lock;
    ParallelFor(channel_ids.size(), parallel, [&](std::size_t i) {
        FeedOutcome& out = refresh.outcomes[i];
        out.channel_id = channel_ids[i];
        if ((abort && *abort) || refused)
            return; // said below, once it is known why
        const FetchResult page =
            source.Fetch(PageRequestFor(FeedAddress(out.channel_id), true), abort);
        out.fetched = true;
        out.status = page.status;
        if (page.status == 429 || page.status == 403) {
            // More requests now would only prolong the refusal.
            if (!refused.exchange(true)) {
                // Requests already under way may be refused too; the exchange lets only the first
                // refusal supply the status and the pause.
                refused_status = page.status;
                retry_after = page.retry_after;
            }
            out.error = "The site refused (HTTP " + std::to_string(page.status) + ").";
        } else if (page.status != 200) {
            out.error = page.reason.empty() ? "HTTP " + std::to_string(page.status) : page.reason;
        } else {
            out.feed = ReadChannelFeed(page.text);
            out.error = out.feed.error;
        }
        // Skipped channels are not counted, so now need not reach total. The lock keeps progress
        // calls from overlapping but does not put them in numeric order.
        const int now = ++done;
        if (progress) {
            std::lock_guard<std::mutex> lock(progress_lock);
            progress(now, total);
        }
    });
    refresh.refused = refused;
    refresh.refused_status = refused_status;
    refresh.retry_after = retry_after;
    for (FeedOutcome& out : refresh.outcomes) {
        if (out.fetched)
            continue;
        out.error = refresh.refused ? "Not refreshed: the site refused (HTTP " +
                                          std::to_string(refresh.refused_status) + ")."
                                    : "Not refreshed: the refresh was stopped.";
    }
    return refresh;
}

} // namespace kivo
