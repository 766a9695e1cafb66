#pragma once
// What the side windows (bookmarks, history, closed tabs, Open YT link, custom playlist)
// need from the tabs to open a page. The tab model is one; tests give them a recording fake.

#include <string>

namespace kivo {

class TabHost {
public:
    virtual ~TabHost() = default;
    // Appends a tab; returns its index.
    virtual int NewTab(bool loading, bool select) = 0;
    // Moves a tab to another index; the tabs between shift by one.
    virtual void MoveTab(int from, int to) = 0;
    virtual void StartSearchLoad(const std::string& address, int tab) = 0;
    virtual void StartVideoLoad(const std::string& code, int tab) = 0;
    virtual void SetSearchText(int tab, const std::string& text) = 0;
};

// NewTab(loading, current), then a watch page load of a code or a listing load of an
// address; a listing's search box gets the query of its address when set_search_text. The tab
// goes to position when that is given and not past the end. Returns the new tab's index.
int OpenInNewTab(TabHost& host, bool is_video, const std::string& address, bool set_search_text,
                 int position = -1);

} // namespace kivo
