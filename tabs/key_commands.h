#pragma once
// What a key pressed in the main window does, whichever control has the focus.

namespace kivo {

enum class KeyCommand {
    None,
    Help,
    Back,
    Forward,
    CloseTab,
    NewTab,
    ReopenClosedTab,
    Refresh,
    FirstRow,
    LastRow,
    PageDown,
    PageUp,
    RowDown,
    RowUp,
    Subscriptions,
    OpenLink,
    Bookmarks,
    History,
    Comments,
};

// key is a Qt::Key. The row keys move the result list; the window ignores them when it has no
// list to move.
KeyCommand CommandForKey(int key, bool alt, bool ctrl);

} // namespace kivo
