#pragma once
// A channel's Atom feed (/feeds/videos.xml?channel_id=UC...): one small answer with the 15
// newest uploads, without their lengths.

#include "model/subscription_files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct FeedEntry {
    std::string video_id;
    std::string title;
    std::string channel_id;
    std::string author;
    std::int64_t published = 0; // seconds since the epoch, UTC; 0 when the feed gave none
    std::string thumb_url;
    std::string description;
    std::int64_t views = -1; // -1 when the feed gave none
    bool is_short = false;   // its address on the site is a /shorts/ one
};

struct ChannelFeed {
    bool ok = false;
    std::string error; // why nothing could be read, one short line
    std::string channel_id;
    std::string title;
    std::vector<FeedEntry> entries; // as the feed lists them, newest first
};

// Texts are plain and bounded; an entry without a video id is left out.
ChannelFeed ReadChannelFeed(std::string_view xml);

} // namespace kivo
