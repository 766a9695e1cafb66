#pragma once
// The channels the user follows, kept in the file "subscriptions": a first line
// "KIVO subscriptions 1", then one line per channel with its fields separated by tabs:
// id, name, handle, last refresh, newest upload (seconds since the epoch, 0 for never) and
// the last refresh's error.

#include "model/page_list.h"
#include "model/statefile.h"
#include "model/subscription_files.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct Subscription {
    std::string id; // "UC" and 22 characters
    std::string name;
    std::string handle; // "@name" when known, for showing
    std::int64_t last_refresh = 0;
    std::int64_t newest_upload = 0;
    std::string last_error; // empty when the last refresh read the channel

    bool operator==(const Subscription&) const = default;
};

std::string FormatSubscriptions(const std::vector<Subscription>& list);
// nullopt unless every line is one the program writes.
std::optional<std::vector<Subscription>> ParseSubscriptions(const std::vector<std::string>& lines);

class Subscriptions {
public:
    // A file that did not read whole is kept aside at the first save.
    PageListLoad Load();
    // Creates the configuration directory when missing, then replaces the file atomically.
    StateWrite Save();

    // False when the channel is followed already or its id is not a channel id.
    bool Add(Subscription channel);
    // How many of them were not followed yet; importing twice adds nothing twice.
    int Import(const std::vector<SubscribedChannel>& channels);
    bool Remove(const std::string& id);
    Subscription* Find(const std::string& id);

    const std::vector<Subscription>& list() const { return list_; }
    std::vector<SubscribedChannel> Channels() const;

    static QString FilePath();

private:
    std::vector<Subscription> list_;
    StateFileGuard guard_;
};

// One change of the file, read and written while holding a lock file next to it, so that the
// window and kivo-cli never write over each other's changes. edit says whether to save. A file
// that did not read is left alone unless `over_unreadable`: then it is kept aside at the save.
struct SubscriptionsEdit {
    PageListLoad load = PageListLoad::Missing;
    bool locked = false;  // false: another process held the lock too long; nothing was done
    bool changed = false; // the edit asked for a save
    StateWrite write;
};
SubscriptionsEdit EditSubscriptions(const std::function<bool(Subscriptions&)>& edit,
                                    bool over_unreadable = false);

} // namespace kivo
