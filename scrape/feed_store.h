#pragma once
// The subscriptions feed's rows in an SQLite database: a cache of the channels' feeds with
// the time each row was first seen and whether the user has seen its video. A database that
// cannot be read is moved aside and the next refresh fills a new one.

#include "model/records.h"
#include "scrape/channel_feed.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QSqlDatabase;

namespace kivo {

struct FeedRow {
    std::string video_id;
    std::string channel_id;
    std::string channel_name;
    std::string title;
    std::string thumb_url;
    std::int64_t published = 0;
    std::int64_t first_seen = 0;
    std::int64_t views = -1;
    bool is_short = false;
    bool seen = false;
    std::string duration; // "12:34" once read from the channel's Videos tab, else empty
};

// Where the window and kivo-cli keep the feed: "feed.sqlite" in the configuration folder.
QString FeedDatabasePath();

// The row as a listing shows it: its age and views as words, "Short" for a Short.
ytsrcblk FeedItem(const FeedRow& row, std::int64_t now);

class FeedStore {
public:
    // Rows kept per channel: its newest ones.
    static constexpr int kRowsPerChannel = 100;

    explicit FeedStore(QString path);
    ~FeedStore();
    FeedStore(const FeedStore&) = delete;
    FeedStore& operator=(const FeedStore&) = delete;

    enum class Open { Ready, Rebuilt, Failed };
    // Rebuilt: the old file could not be read and was moved to moved_to().
    Open open();
    QString moved_to() const { return moved_to_; }
    std::string error() const { return error_; }

    // The feeds of one refresh, in one transaction: new rows are first seen at `now`, known
    // ones get the feed's title and views, and each channel keeps its newest rows. The ids of
    // the rows that were not there before go to added.
    bool Store(const std::vector<ChannelFeed>& feeds, std::int64_t now,
               std::vector<std::string>* added = nullptr);
    // Lengths the feeds lack, by video id; ids not in the feed are passed over.
    bool SetDurations(const std::vector<std::pair<std::string, std::string>>& durations);
    // Newest first.
    std::vector<FeedRow> Rows(int offset, int limit, bool hide_seen) const;
    int Count(bool hide_seen) const;
    // Rows first seen after `since`.
    int CountNewSince(std::int64_t since) const;
    bool MarkSeen(const std::vector<std::string>& video_ids);
    // Rows of channels no longer followed go.
    bool KeepOnly(const std::vector<std::string>& channel_ids);
    // Until when the site asked to be left alone (seconds since the epoch; 0 for no pause).
    std::int64_t RefusedUntil() const;
    bool SetRefusedUntil(std::int64_t until);
    // When the user last looked at the feed's first page; rows first seen after it are new.
    std::int64_t LastLooked() const;
    bool SetLastLooked(std::int64_t when);

private:
    bool Prepare();
    // All of body's statements or none; false when any failed.
    bool InTransaction(const std::function<bool(QSqlDatabase&)>& body);
    std::int64_t Fact(const char* name) const;
    bool SetFact(const char* name, std::int64_t value);

    QString path_;
    QString connection_;
    QString moved_to_;
    std::string error_;
    bool ready_ = false;
};

} // namespace kivo
