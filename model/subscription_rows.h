#pragma once
// What the Subscriptions window lists: one row per followed channel that matches the find
// box, by name, with its dates and last error as words.

#include "model/subscriptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct SubscriptionRow {
    std::string id;
    // Channel (name and handle), newest upload, last refresh, last error.
    std::array<std::string, 4> cells;
};

// "never" for 0, else the local date and time "yyyy-MM-dd hh:mm".
std::string WhenText(std::int64_t seconds);

// Channels whose name, handle or id holds find (ignoring case), sorted by name; failing
// channels are listed like the others, with their error.
std::vector<SubscriptionRow> SubscriptionRows(const std::vector<Subscription>& list,
                                              std::string_view find);

} // namespace kivo
