#pragma once
// The per-tab record and its back/forward history. Owned by the GUI thread: workers never
// touch a TAB, they hand a PageResult back and the GUI thread applies it.

#include "model/records.h"
#include "model/search_filters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

struct hevent {
    std::string url; // full listing address, or the watch code of a video
    std::int32_t scroll = 0;
    bool is_video = false;

    bool operator==(const hevent&) const = default;
};

struct TAB {
    bool done = false;
    bool shown = false;
    bool captioned = false;
    // What the tab strip shows: " - " for a blank tab, "Loading...", the page's caption or
    // "Failed to load.".
    std::string caption;
    std::int32_t first_item = 0;
    std::string description;
    std::int32_t player_proc = -1;
    std::int32_t download_proc = -1;
    std::string download_log;
    std::string search_text;
    // What a search in this tab filters by: those of a search page's address once it loads,
    // else the user's last choice.
    SearchFilters filters;
    // Above the rows: the channel page's header (kept for its further pages), and what the
    // site says when it searched for another text.
    ChannelHeader channel;
    SearchCorrection correction;
    bool is_video = false;
    std::string list_url;
    std::string video_code;
    std::string page_title;
    std::string video_title;
    bool in_playlist = false;
    std::int32_t item_count = 0;
    std::vector<ytsrcblk> items;
    std::int32_t button_count = 0;
    std::vector<ytbtn> buttons;
    std::int32_t hist_pos = -1;
    std::vector<hevent> history;
    std::vector<yt_ple> playlist;
    std::string playlist_title;
    std::int32_t playlist_pos = -1;
    // The page's channel (a watch page's uploader); empty when the page names none.
    std::string channel_url;
    // A watch page's chapters, in the order the video plays them, and its video's marks.
    std::vector<Chapter> chapters;
    VideoMarks marks;
    VideoFacts facts;
    bool player_started = false;
    bool failed = false;
    // Why the last load failed, one short line for the page area; may be empty.
    std::string fail_reason;

    // Stable identity: workers name their tab by it, so moving or closing tabs can never
    // make a late result land in another tab's record.
    std::uint64_t id = 0;
    // The newest load started for this tab; results of older loads are dropped.
    std::uint64_t load_serial = 0;
};

} // namespace kivo
