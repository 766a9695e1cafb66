#pragma once
// What each control of the main window shows for the current tab: one pure function of the
// tab's state, so the window only copies it onto its widgets.

#include <array>
#include <string>

namespace kivo {

struct TAB;
struct ytbtn;

struct ControlState {
    bool visible = true;
    bool enabled = true;
    std::string caption;  // set only for controls whose text follows the tab
    bool current = false; // a pager button of the page shown

    bool operator==(const ControlState&) const = default;
};

struct TabControls {
    // The top row, where it depends on the tab.
    ControlState back, forward, refresh, bookmark, duplicate, move_left, move_right,
        add_to_playlist;
    // A listing's second row: the search box, its filters button ("F", "F*" while the tab has
    // filters) and the pager.
    ControlState search, filters;
    std::array<ControlState, 8> pager;
    // Following the page's channel (a channel page's, or a watch page's uploader), and the
    // feed's switch between all rows and the unseen ones.
    // On a page with a channel header, Subscribe sits in the header (subscribe_head).
    ControlState subscribe, subscribe_head, subscribe_watch, hide_seen;
    // A watch page's second row, and the title beside it.
    ControlState play, stop, download, description, list, previous_in_list, next_in_list, play_all,
        play_all_from_here, title;
    // Also on a watch page: sound only, the Comments window, and the chapter list, which plays
    // from a chapter as Play does.
    ControlState play_sound, comments, chapters;
    // The page area's hint when no page is drawn: none, the way in, or why the load failed.
    enum class Note { None, NoTab, Failed } note = Note::None;
    // The result rows are drawn.
    bool rows = false;
};

struct TabFacts {
    const TAB* tab = nullptr; // the current tab, nullptr when none is open
    int index = -1;           // its position in the strip
    int count = 0;            // tabs in the strip
    bool player_running = false;
    bool download_running = false;
    bool channel_followed = false; // the tab's channel is among the subscriptions
};

TabControls ControlsFor(const TabFacts& facts);

// The address a pager button loads.
std::string PagerTarget(const ytbtn& button);

} // namespace kivo
