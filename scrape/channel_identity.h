#pragma once
// Who a channel page is: the id that a /@handle or /user/NAME address stands for, its name
// and its handle, from the page's metadata.

#include <atomic>
#include <string>
#include <string_view>

namespace kivo {

struct ChannelIdentity {
    std::string id; // "UC..."; empty when the page names no channel
    std::string name;
    std::string handle; // "@name"; empty when the channel has none
    std::string reason; // why there is no id, one short line
};

// A channel page of today (HTML with its data, or the JSON answer).
ChannelIdentity ReadChannelIdentity(std::string_view page);

class PageSource;

// Who the channel at address is, from its page (the cache may answer); the reason says why
// not when the page could not be fetched or names no channel. A "/channel/UC…" address
// still needs its page for the name.
ChannelIdentity ResolveChannel(const PageSource& source, const std::string& address,
                               const std::atomic<bool>* abort = nullptr);

} // namespace kivo
