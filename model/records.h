#pragma once
// Plain records cut out of the site's pages. Every text (titles, uploaders, descriptions,
// ages, captions) is plain UTF-8: the readers decode the page's character references once,
// and nothing after them decodes again. Codes, queries and addresses are the ones to use.

#include <map>
#include <string>
#include <vector>

namespace kivo {

// What a result item leads to. A short opens the ordinary watch page, like a video.
enum class ItemKind { Video, Playlist, Channel, Short };

// What a video is besides a plain upload, where a row or a watch page says so. The texts are
// the site's own ("1.2K watching", "Premieres 7/1/26, 5:00 PM", the reason it gives).
struct VideoMarks {
    bool live = false;
    std::string watching;
    bool upcoming = false;
    std::string premieres;
    bool members_only = false;
    bool unavailable = false;
    std::string unavailable_reason;

    bool operator==(const VideoMarks&) const = default;
};

// One chapter of a video: where it starts, in seconds from the beginning, and its title.
struct Chapter {
    int start = 0;
    std::string title;

    bool operator==(const Chapter&) const = default;
};

// One result item: a listing entry or a related video. A channel row keeps its name in title,
// its handle ("@name") in uploader, its subscriber count in meta_views, its video count in
// video_count and its picture in thumb_url; its code is empty (it has no video), and
// channel_url is where it leads.
struct ytsrcblk {
    std::string code;
    std::string title;
    std::string uploader;
    std::string meta_age;
    std::string meta_views;
    std::string description;
    // As the page's markup writes it ("&amp;" for "&"); FileAddress gives the one fetched.
    std::string thumb_url;
    std::string duration;
    std::string video_count;
    bool is_playlist = false; // kind == ItemKind::Playlist, for the callers that ask only this
    ItemKind kind = ItemKind::Video;
    // The uploader's channel as an absolute address on the site's origin, where the page gives
    // it; for a channel row the channel itself.
    std::string channel_url;
    VideoMarks marks;

    bool operator==(const ytsrcblk&) const = default;
};

// What a watch page says of its own video, each as the page words it; empty where it does not.
struct VideoFacts {
    std::string uploader;
    std::string views;  // "242,476 views"
    std::string date;   // "Published on Oct 9, 2012"
    std::string length; // "4:01"

    bool operator==(const VideoFacts&) const = default;
};

// One pager button of a search result page.
struct ytbtn {
    std::string query;
    std::string caption;
    // A full address; when set, the button loads it instead of the site's "/results?" + query.
    std::string address;
    // The page shown, which a classic pager lists without a link.
    bool current = false;

    bool operator==(const ytbtn&) const = default;
};

// One entry of a watch page's playlist panel.
struct yt_ple {
    std::string code;
    std::string uploader;
    std::string title;

    bool operator==(const yt_ple&) const = default;
};

// One comment or reply, its texts plain: a link is its visible text.
struct Comment {
    std::string id;
    std::string author;
    std::string text;
    std::string likes;       // as the site words them ("9.8k"); empty for none
    std::string age;         // "4 years ago (edited)"
    std::string reply_count; // "327"; empty for none
    bool pinned = false;
    bool hearted = false;
    std::string replies_token; // POSTed for the first page of its replies; empty when none

    bool operator==(const Comment&) const = default;
};

// One page of comments or of one comment's replies.
struct CommentPage {
    bool failed = false;
    int status = 0;
    std::string reason; // why a failed fetch failed, one short line
    std::vector<Comment> comments;
    std::string next_token; // the next page's; empty at the end
    std::string count;      // "21,051 Comments", on a first page
    // The sort menu's tokens, on a first page of comments.
    std::string top_token;
    std::string newest_token;
    // What the site says in place of comments ("Comments are turned off.").
    std::string message;
    int skipped = 0; // comments whose data the answer did not hold

    bool operator==(const CommentPage&) const = default;
};

// What a search page says when the site searched for another text than the one typed.
struct SearchCorrection {
    // True: the rows are for corrected ("Showing results for"); false: they are for the text
    // typed, and corrected is only offered ("Did you mean").
    bool showing_corrected = false;
    std::string corrected; // empty: the page says nothing of the kind
    std::string corrected_address;
    std::string original;         // the text typed; only with showing_corrected
    std::string original_address; // searches original exactly, as the site's own link does

    bool operator==(const SearchCorrection&) const = default;
};

// One tab of a channel page (Videos, Shorts, Live, Playlists), as the page names it.
struct ChannelTab {
    std::string title;
    std::string address; // a listing address on the site's origin
    bool selected = false;

    bool operator==(const ChannelTab&) const = default;
};

// The header of a channel page; name is empty on any other page.
struct ChannelHeader {
    std::string name;
    std::string handle;      // "@name"; empty for a channel without one
    std::string subscribers; // "8.84k subscribers", as the page words it
    std::vector<ChannelTab> tabs;

    bool operator==(const ChannelHeader&) const = default;
};

// What one page load yields; built privately by a worker and handed to the GUI thread.
struct PageResult {
    bool failed = false;
    int status = 0;
    // Why a failed load failed, in one short line for the user; may be empty.
    std::string reason;
    std::string page_title;
    std::string video_title;
    std::string description;
    std::string playlist_title;
    // A watch page's uploader, or a channel page's own channel, as an address on the site.
    std::string channel_url;
    std::vector<ytsrcblk> items;
    std::vector<ytbtn> buttons;
    std::vector<yt_ple> playlist;
    // A watch page's own video: its chapters in order, starting at 0, and its marks.
    std::vector<Chapter> chapters;
    VideoMarks marks;
    VideoFacts facts;
    // Kinds of entries today's reader did not know and passed over (renderer names, lockup
    // content types), with how often; for --explain and the reason of an empty page.
    std::map<std::string, int> skipped;
    SearchCorrection correction;
    ChannelHeader channel;
};

} // namespace kivo
