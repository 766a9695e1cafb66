#pragma once
// Where the item rows of the result list go for a window size and scroll position.
// Pure arithmetic; the main window applies the result to its slots and scroll bar.

#include <vector>

namespace kivo {

inline constexpr int kItemSlots = 20;
inline constexpr int kListTop = 102;       // top of the list area in the main window
inline constexpr int kScrollBarWidth = 16; // ScrollBar1 at the list area's right edge
inline constexpr int kMemoLeft = 4;
// A wider text box would put a row's picture far from its text in a wide window.
inline constexpr int kMaxMemoWidth = 760;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

struct RowPlace {
    int slot = 0; // slot i always shows item i
    Rect image;
    Rect memo;

    bool operator==(const RowPlace&) const = default;
};

// The list area holds the rows and ScrollBar1; in the main window it runs from kListTop to the
// bottom over the whole width.
struct LayoutInput {
    int list_width = 0;
    int list_height = 0; // also the height of ScrollBar1
    int item_count = 0;
    bool is_video = false;
    int first_item = 0;
    int list_left = 0;
    int list_top = kListTop;
    // Room for a row of controls under the last item (0: none). It scrolls with the rows: at
    // the end of the list it follows the last item, one more step down when need be.
    int footer_height = 0;
};

struct ItemLayout {
    int picture_width = 0;
    int picture_height = 0;
    int pitch = 0;
    int page_rows = 0;
    int max = 0;        // scroll bar range is 0 .. max
    int first_item = 0; // clamped into 0 .. max
    bool scroll_bar_visible = false;
    std::vector<RowPlace> rows; // the shown items, top row first
    Rect footer;                // where the footer goes; zero height while it is out of view
};

ItemLayout LayoutRows(const LayoutInput& in);

// The keyboard's row after a move of delta rows (a large delta goes to the first or last row),
// and the first row to show so that it is in view. No row is selected (-1) in an empty list.
struct RowSelection {
    int selected = -1;
    int first_item = 0;

    bool operator==(const RowSelection&) const = default;
};
RowSelection MoveSelection(int selected, int delta, int count, int first_item, int page_rows);

// The search box's width in a main window of this width: wider windows give it half their
// extra width, up to a limit.
int SearchBoxWidth(int window_width);

// The width of a watch page's chapter list beside rows of a list area this wide; 0 when the
// rows need the room more.
int ChaptersWidth(int area_width);

// The first tab a strip shows so that the current tab is whole in it: position when it is
// already, else the nearest position that shows it. widths are the tabs' in strip order.
int StripPositionShowing(const std::vector<int>& widths, int strip_width, int position,
                         int current);

// Where a window of the given place goes so that it is whole on a screen (its available
// area): where it is when it fits, pushed inside when it sticks out, and, when it is not on
// that screen at all, at the same place counted from the screen's corner. A window larger
// than the screen keeps its top left corner on it.
Rect FitOnScreen(const Rect& window, const Rect& screen);

// The size of an item's picture: a listing's items have larger pictures than a watch page's.
struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize ItemPictureSize(bool is_video);

} // namespace kivo
