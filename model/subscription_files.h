#pragma once
// The subscription lists that users bring from other tools, and the two that KIVO writes:
// Google Takeout's subscriptions.csv, NewPipe's JSON export, FreeTube's profiles.db and OPML.

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct SubscribedChannel {
    std::string id; // "UC" and 22 characters
    std::string name;

    bool operator==(const SubscribedChannel&) const = default;
};

enum class SubscriptionFormat { Unknown, TakeoutCsv, NewPipeJson, FreeTubeDb, Opml };

struct SubscriptionImport {
    SubscriptionFormat format = SubscriptionFormat::Unknown;
    // Empty when the file was read; else which line or field is wrong, and nothing is taken.
    std::string error;
    std::vector<SubscribedChannel> channels; // in the file's order, each id once
};

// The format is told from the content, not the file's name.
SubscriptionImport ReadSubscriptionFile(std::string_view content);

std::string WriteOpml(const std::vector<SubscribedChannel>& channels);
std::string WriteNewPipeJson(const std::vector<SubscribedChannel>& channels);

// The UC... id of a channel address (/channel/UC..., ?channel_id=UC...) or a bare id;
// empty when there is none.
std::string ChannelIdFrom(std::string_view text);

} // namespace kivo
