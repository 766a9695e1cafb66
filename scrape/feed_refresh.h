#pragma once
// Refreshing the feeds of many channels: one small request each, a few at a time over the
// shared connections, and a stop as soon as the site says it has had enough.

#include "scrape/channel_feed.h"
#include "scrape/page_source.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

struct FeedOutcome {
    std::string channel_id;
    bool fetched = false; // a request was sent for it
    int status = 0;       // HTTP status, 0 when no answer came
    std::string error;    // empty when the feed was read
    ChannelFeed feed;
};

struct FeedRefresh {
    std::vector<FeedOutcome> outcomes; // one per channel, in the order asked
    // The site refused (429 or 403): nothing more was sent after that answer.
    bool refused = false;
    int refused_status = 0;
    long long retry_after = 0; // seconds the site asked for, 0 when it named none
};

// Runs work(0 .. count-1), each index once, on at most `parallel` threads (the caller's
// among them); returns when all are done.
void ParallelFor(std::size_t count, int parallel, const std::function<void(std::size_t)>& work);

// How long to leave the site alone after it refused: what it asked for, else 15 minutes.
long long PauseAfterRefusal(const FeedRefresh& refresh);

// The address of a channel's feed on the site.
std::string FeedAddress(const std::string& channel_id);

// Fetches each channel's feed from the site (never from the page cache), at most `parallel`
// at a time; progress(done, total) is called on the calling thread's workers as each ends.
// abort stops it; channels not asked for then say so in their error.
FeedRefresh RefreshFeeds(const PageSource& source, const std::vector<std::string>& channel_ids,
                         const std::atomic<bool>* abort = nullptr, int parallel = 6,
                         const std::function<void(int done, int total)>& progress = {});

} // namespace kivo
