#pragma once
// The followed channels as the windows see them: following and dropping channels, import and
// export, and the feed's refresh and its count of new rows. The file and the database are
// touched off the GUI thread where it may take a while (a channel's page, a refresh); each
// result comes back as a queued call.

#include "model/subscriptions.h"
#include "scrape/feed_update.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QThread;

namespace kivo {

class FeedStore;

class SubscriptionsModel : public QObject {
    Q_OBJECT
public:
    // A refresh at start only when the last one is older than this.
    static constexpr std::int64_t kRefreshAge = 30 * 60;

    explicit SubscriptionsModel(QObject* parent = nullptr);
    // Stops a refresh and waits for the jobs (at the end of the program; each notices its
    // flag within a transfer's poll).
    ~SubscriptionsModel() override;

    // Reads the file again; a file that cannot be read is said in problem().
    void Load();
    const std::vector<Subscription>& list() const { return list_; }
    const std::string& problem() const { return problem_; }

    // The followed channel that a channel address names (by id or by handle), or nullptr.
    const Subscription* Followed(const std::string& channel_address) const;
    // A "/channel/UC…" address is followed at once; any other is resolved from its page
    // first. followed() or failed() says how it went.
    void Follow(const std::string& channel_address, const std::string& name);
    bool Unfollow(const std::vector<std::string>& ids);
    // Follows the channel, or stops following it when it is followed; failed() says why a
    // change could not be saved.
    void Toggle(const std::string& channel_address, const std::string& name);
    // What happened, in one line for the user.
    std::string Import(const std::string& content);
    std::string Export(bool opml) const;

    bool Refreshing() const { return refresh_ != nullptr; }
    // Starts a refresh unless one runs; watched is asked for the videos seen meanwhile.
    void Refresh();
    bool RefreshDue(std::int64_t now) const;
    // Counts the feed's new rows again, off the GUI thread; newCount() follows.
    void CountNew();
    int NewCount() const { return new_count_; }
    // A video the user opened: its feed row is seen.
    void MarkWatched(const std::string& video_id);
    std::function<std::vector<std::string>()> watched;

    // Tests wait for the background jobs with this.
    int RunningJobs() const { return static_cast<int>(jobs_.size()); }

signals:
    void changed();
    void followed(const QString& name);
    void failed(const QString& reason);
    void refreshProgress(int done, int total);
    void refreshFinished(const kivo::FeedUpdate& update);
    void newCountChanged(int count);

private:
    // Runs work on a thread of its own, then then on the GUI thread.
    void Run(std::function<void()> work, std::function<void()> then);
    void AddFollowed(Subscription channel);
    // Runs work on the feed's database off the GUI thread; says so when the database could
    // not be read and was moved aside.
    void WithStore(std::function<void(FeedStore&)> work, std::function<void()> then);

    std::vector<Subscription> list_;
    std::string problem_;
    int new_count_ = 0;
    std::shared_ptr<std::atomic<bool>> abort_ = std::make_shared<std::atomic<bool>>(false);
    QThread* refresh_ = nullptr;
    std::vector<QThread*> jobs_;
};

} // namespace kivo
