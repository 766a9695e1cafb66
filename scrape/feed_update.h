#pragma once
// One refresh of the subscriptions feed, as the window and kivo-cli both run it: the channels'
// feeds into the database, the lengths of new uploads from their channels' Videos tabs, and
// each channel's refresh time and error back into the subscriptions file.

#include "model/records.h"
#include "scrape/page_source.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

struct FeedUpdateOptions {
    int parallel = 6;
    // Requests for the lengths the feeds lack, each a channel's Videos tab.
    int max_length_requests = 30;
    // Videos the user has watched (the global history): their rows are marked seen.
    std::vector<std::string> watched;
    const std::atomic<bool>* abort = nullptr;
    // Called on the refreshing threads as each channel ends.
    std::function<void(int done, int total)> progress;
};

struct FeedFailure {
    std::string channel_id;
    std::string name;
    std::string error;
};

struct FeedUpdate {
    int channels = 0;
    int read = 0;
    int added = 0; // rows new to the database
    int length_requests = 0;
    std::vector<FeedFailure> failures;
    std::int64_t refused_until = 0; // the site refused: nothing is sent before then
    // Nothing was refreshed: the site asked earlier to be left alone until refused_until.
    bool paused = false;
    // A file or the database could not be used; one line for the user.
    std::string problem;
    // The database could not be read and was moved here; it starts anew.
    QString moved_to;

    bool complete() const { return problem.empty() && !paused && failures.empty(); }
};

// Refreshes every followed channel. The subscriptions file is read at the start and changed
// at the end under its lock, so channels followed or dropped meanwhile stay as they are.
FeedUpdate UpdateFeeds(const PageSource& source, const QString& database,
                       const FeedUpdateOptions& options);

// The feed's page for a "kivo:feed" address: its rows newest first, the new and seen marks,
// and the pager. Reads the database; run it off the GUI thread.
PageResult ReadFeedPage(const QString& database, const std::string& address, std::int64_t now);

} // namespace kivo
