/*
 * Opens a page in a new current tab, which is added and moved first so that the load starts at its
 * final index.
 */
#include "tabs/tab_host.h"

#include "model/site.h"

namespace kivo {

int OpenInNewTab(TabHost& host, bool is_video, const std::string& address, bool set_search_text,
                 int position) {
    int t = host.NewTab(true, true);
    // The new tab is last, at t, so a position equal to t needs no move.
    if (position >= 0 && position < t) {
        host.MoveTab(t, position);
        t = position;
    }
    if (is_video) {
        host.StartVideoLoad(address, t);
    } else {
        if (set_search_text)
            host.SetSearchText(t, QueryFromAddress(address));
        host.StartSearchLoad(address, t);
    }
    return t;
}

} // namespace kivo
