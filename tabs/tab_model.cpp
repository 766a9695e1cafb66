// The tabs, their order, the current tab, history navigation and the session file.

#include "tabs/tab_model.h"

#include "model/search_filters.h"
#include "model/session_extra.h"
#include "model/site.h"
#include "scrape/page_worker.h"
#include "tabs/tab_controls.h"

#include <QProcess>
#include <algorithm>

namespace kivo {

TabModel::TabModel(QObject* parent) : QObject(parent) {
    // One shot per burst of changes: SessionChanged arms it, and SaveSession stops it, whether the
    // timer or a caller asked for the save.
    session_timer_.setSingleShot(true);
    session_timer_.setInterval(2000);
    connect(&session_timer_, &QTimer::timeout, this, [this] { emit sessionSaved(SaveSession()); });
}

TabModel::~TabModel() {
    // The processes end below; nobody is left to hear about it.
    for (int i = 0; i < processes_.size(); ++i)
        if (QProcess* p = processes_.Process(i))
            p->disconnect(this);
    // Flags every load before the first wait below, so they wind down side by side. wait returns
    // at once for a worker that was never started.
    StopAll();
    // Each running load notices its flag within 50 ms; a thread may not outlive its object.
    for (auto& w : workers_)
        w->wait();
}

int TabModel::IndexOf(std::uint64_t id) const {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Emits nothing; the callers announce the new tabs once their state is complete.
void TabModel::AddRecords(int n, bool loading) {
    for (int i = 0; i < n; ++i) {
        TAB rec;
        rec.id = next_tab_id_++;
        rec.done = !loading;
        // A blank tab is done from the start, so without this TakeOver would replace its caption
        // and report a load that never ran. StartLoad clears the flag.
        rec.captioned = true;
        rec.caption = loading ? kLoadingCaption : kBlankCaption;
        tabs_.push_back(std::move(rec));
    }
    // A strip that gets its first tabs has a current one at once.
    if (current_ < 0 && !tabs_.empty())
        current_ = 0;
}

void TabModel::SetCaption(int index, std::string caption) {
    TAB& t = Record(index);
    // A tab made as loading already has the caption StartLoad sets, so listeners get no signal for
    // it.
    if (t.caption == caption)
        return;
    t.caption = std::move(caption);
    emit captionChanged(index);
}

int TabModel::NewTab(bool loading, bool select) {
    const int before = current_;
    AddRecords(1, loading);
    const int t = count() - 1;
    if (select)
        current_ = t;
    emit tabAdded(t, select);
    SessionChanged();
    // The first tab of an empty strip becomes current in AddRecords even when select is false, so
    // the index is compared as well.
    if (current_ != before || select)
        emit currentChanged(current_);
    return t;
}

void TabModel::SetCurrent(int index) {
    if (!Valid(index) || index == current_)
        return;
    current_ = index;
    emit currentChanged(current_);
    SessionChanged();
}

void TabModel::CloseTab(int index) {
    if (!Valid(index))
        return;
    TAB& t = Record(index);
    EndToolsOf(t);
    // Late results are dropped by tab identity: nothing waits for the loads to end.
    AbortLoadsOf(t.id);
    // A tab closed while it loads, or after its load failed, is not reported as a closed page.
    if (t.done && !t.failed) {
        if (t.is_video)
            emit pageClosed(t.video_title, t.video_code, true, index);
        else
            emit pageClosed(t.page_title, t.list_url, false, index);
    }
    // Both identities are read before the erase, after which t no longer refers to this tab.
    const std::uint64_t id = t.id;
    const std::uint64_t shown = tabs_[static_cast<std::size_t>(current_)].id;
    tabs_.erase(tabs_.begin() + index);
    // The current position stays, held to the last tab.
    if (current_ > count() - 1)
        current_ = count() - 1;
    emit tabClosed(index, id);
    SessionChanged();
    // Identities are compared because the index alone can hide a change: with A, B, C and B
    // current, closing B leaves current_ at 1, where C now is.
    if (!closing_all_ && (current_ < 0 || tabs_[static_cast<std::size_t>(current_)].id != shown))
        emit currentChanged(current_);
}

void TabModel::CloseAllTabs() {
    if (count() == 0)
        return;
    processes_.TerminateAll();
    // CloseTab holds back currentChanged while this is set, so listeners do not follow a new
    // current tab for each one closed.
    closing_all_ = true;
    while (count() > 0)
        CloseTab(0);
    closing_all_ = false;
    // The strip is empty by now, so this carries -1.
    emit currentChanged(current_);
}

void TabModel::MoveCurrent(int delta) {
    const int a = current_;
    const int b = a + delta;
    // A step past either end is ignored; the strip does not wrap around.
    if (!Valid(a) || !Valid(b))
        return;
    // Workers name their tab by identity, so swapping the records is all a move needs.
    std::swap(Record(a), Record(b));
    current_ = b;
    emit tabsSwapped(a, b);
    SessionChanged();
    emit currentChanged(current_);
}

void TabModel::MoveTab(int from, int to) {
    if (!Valid(from) || !Valid(to) || from == to)
        return;
    const int before = current_;
    const std::uint64_t shown = tab(current_).id;
    const auto at = [this](int i) { return tabs_.begin() + i; };
    // rotate makes its middle argument the first of the range. With A B C D, moving 1 to 3 rotates
    // B C D about C and gives A C D B; moving 3 to 1 rotates them about D and gives A D B C.
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
    // The current tab may have shifted without being the one moved, so its index is looked up by
    // identity.
    current_ = IndexOf(shown);
    emit tabMoved(from, to);
    SessionChanged();
    if (current_ != before)
        emit currentChanged(current_);
}

void TabModel::DuplicateCurrent() {
    if (!Valid(current_))
        return;
    const TAB& s = tab(current_);
    // Copied before NewTab, which may reallocate the records and leave s dangling.
    const bool is_video = s.is_video;
    const std::string address = is_video ? s.video_code : s.list_url;
    const std::string text = s.search_text;
    const int t = NewTab(true, true);
    StartLoad(is_video, address, t);
    if (!is_video)
        SetSearchText(t, text);
}

void TabModel::NavigateHistory(int delta, bool bypass_cache) {
    if (!Valid(current_))
        return;
    TAB& t = Record(current_);
    const int pos = t.hist_pos + delta;
    if (pos < 0 || pos >= static_cast<int>(t.history.size()))
        return;
    // The position moves before the load ends. Apply sees history_nav and neither adds an entry
    // nor cuts the later ones: from entry 2 of 0 to 2, a delta of -1 loads entry 1 and entry 2
    // stays for going forward.
    t.hist_pos = pos;
    const hevent entry = t.history[static_cast<std::size_t>(pos)];
    // The row SetFirstItem last stored for this entry, so the page comes back where it was
    // scrolled to.
    t.first_item = entry.scroll;
    StartLoad(entry.is_video, entry.url, current_, true, bypass_cache);
}

void TabModel::Refresh() {
    // Without a history entry there is nothing to load again, and a request during a load is
    // ignored.
    if (!Valid(current_) || tab(current_).hist_pos < 0 || !tab(current_).done)
        return;
    NavigateHistory(0, true);
}

void TabModel::Search(int index, const std::string& text) {
    if (Valid(index))
        StartLoad(false, FilteredSearchURL(text, tab(index).filters), index);
}

void TabModel::OpenItem(int index, const ytsrcblk& item, bool in_new_tab) {
    if (!Valid(index) || (item.code.empty() && item.channel_url.empty()))
        return;
    const ytsrcblk e = item; // the row may go with the records a new tab moves
    int t = index;
    if (in_new_tab)
        t = NewTab(true, false);
    else
        EndToolsOf(Record(index));
    TAB& target = Record(t);
    target.first_item = 0;
    // A channel row has no video: it opens the channel's listing.
    if (e.kind == ItemKind::Channel) {
        target.in_playlist = false;
        StartLoad(false, e.channel_url, t);
        return;
    }
    target.in_playlist = e.is_playlist;
    StartLoad(true, e.code, t);
}

void TabModel::OpenChannel(int index, const std::string& channel_url, bool in_new_tab) {
    if (!Valid(index) || channel_url.empty())
        return;
    // Built before NewTab, since channel_url could refer into a record that a new tab moves.
    const std::string address = ListingAddress(channel_url);
    const int t = in_new_tab ? NewTab(true, false) : index;
    Record(t).first_item = 0;
    Record(t).in_playlist = false;
    StartLoad(false, address, t);
}

void TabModel::OpenPagerButton(int index, int button) {
    // Apply sets button_count from the size of buttons after fitting the pager, so an index below
    // it is in range.
    if (!Valid(index) || button < 0 || button >= tab(index).button_count)
        return;
    const std::string address = PagerTarget(tab(index).buttons[static_cast<std::size_t>(button)]);
    Record(index).first_item = 0;
    StartLoad(false, address, index);
}

bool TabModel::OpenPlaylistEntry(int position) {
    if (!Valid(current_))
        return false;
    TAB& t = Record(current_);
    if (position < 0 || position >= static_cast<int>(t.playlist.size()))
        return false;
    // Set at once, so the next step through the list counts from this entry while it still loads.
    // Apply works the position out again from the loaded playlist.
    t.playlist_pos = position;
    StartLoad(true, t.playlist[static_cast<std::size_t>(position)].code, current_);
    return true;
}

void TabModel::SetSearchText(int index, const std::string& text) {
    if (Valid(index))
        Record(index).search_text = text;
}

void TabModel::SetFilters(int index, const SearchFilters& filters) {
    if (Valid(index))
        Record(index).filters = filters;
}

void TabModel::SetFirstItem(int index, int first_item) {
    if (!Valid(index))
        return;
    TAB& t = Record(index);
    t.first_item = first_item;
    // The history entry keeps the row too, for NavigateHistory to restore. A tab whose first page
    // has not arrived has no entry to update.
    if (t.hist_pos >= 0 && t.hist_pos < static_cast<int>(t.history.size()))
        t.history[static_cast<std::size_t>(t.hist_pos)].scroll = first_item;
}

void TabModel::MarkShown(int index) {
    if (Valid(index))
        Record(index).shown = true;
}

void TabModel::RestoreSession(const Session& session) {
    const int first = count();
    const int n = static_cast<int>(session.tabs.size());
    if (n == 0)
        return;
    const int before = current_;
    AddRecords(n, true);
    // Histories and the current tab are taken only from an extra file that matches the session;
    // otherwise the tabs start without history.
    if (const auto& extra = session.extra; extra && ExtraMatches(*extra, session)) {
        for (int i = 0; i < n; ++i) {
            const TabHistory& saved = extra->tabs[static_cast<std::size_t>(i)];
            TAB& t = Record(first + i);
            for (const SessionTab& entry : saved.entries)
                t.history.push_back({entry.address, 0, entry.is_video});
            t.hist_pos = saved.position;
        }
        // The saved index counts from the first restored tab: with 2 tabs already open, a saved 1
        // becomes 3.
        current_ = first + extra->current;
    }
    // Announced before the loads below, whose loadStarted signals name these indexes.
    emit tabsAdded(first, n);
    for (int i = 0; i < n; ++i) {
        const SessionTab& saved = session.tabs[static_cast<std::size_t>(i)];
        const int t = first + i;
        if (!saved.is_video)
            SetSearchText(t, QueryFromAddress(saved.address));
        // The page of the entry shown loads as that entry; any other address was still loading
        // and comes after it.
        const TAB& r = tab(t);
        // The 0 is the scroll given to the entries above. With entries A and B at position 1, a
        // saved B reloads in place, while a saved C is added as entry 2 once fetched.
        const bool at_entry = r.hist_pos >= 0 && r.history[static_cast<std::size_t>(r.hist_pos)] ==
                                                     hevent{saved.address, 0, saved.is_video};
        StartLoad(saved.is_video, saved.address, t, at_entry);
    }
    if (current_ != before)
        emit currentChanged(current_);
}

std::vector<SessionTab> TabModel::SessionTabs() const {
    std::vector<SessionTab> saved;
    for (const TAB& t : tabs_)
        saved.push_back({t.is_video, t.is_video ? t.video_code : t.list_url});
    return saved;
}

SessionExtra TabModel::SessionExtraState() const {
    SessionExtra extra;
    for (int i = 0; i < count(); ++i) {
        const TAB& t = tab(i);
        const std::string& address = t.is_video ? t.video_code : t.list_url;
        // The session file restores no blank tab: the one after a blank current one is current.
        if (i == current_)
            extra.current = static_cast<int>(extra.tabs.size());
        if (address.empty())
            continue;
        TabHistory saved{{t.is_video, address}, -1, {}};
        for (const hevent& entry : t.history)
            saved.entries.push_back({entry.is_video, entry.url});
        // A tab without entries keeps position -1; otherwise the position is held within the
        // entries.
        if (!saved.entries.empty())
            saved.position = std::clamp(t.hist_pos, 0, static_cast<int>(saved.entries.size()) - 1);
        extra.tabs.push_back(std::move(saved));
    }
    // A blank current tab at the end has none after it: with A and a blank current one, current is
    // 1 and is held to 0, which is A. With no tabs saved it is 0.
    extra.current = std::min(extra.current, std::max(static_cast<int>(extra.tabs.size()) - 1, 0));
    return extra;
}

void TabModel::SessionChanged() {
    // Not restarted by later changes: while the tabs keep changing, the file still follows
    // every two seconds, so a crash or a kill loses no more than the last moments.
    if (!session_timer_.isActive())
        session_timer_.start();
}

SessionSave TabModel::SaveSession() {
    // This save covers the pending changes, so the timer need not fire for them; the next change
    // arms it again.
    session_timer_.stop();
    ++session_saves_;
    SessionExtra extra = SessionExtraState();
    // Both window callbacks are optional, and calling an empty std::function throws. Without them
    // no place is set and the window counts as not maximized.
    if (window_place)
        extra.place = window_place();
    return session_file_.Save(window_maximized && window_maximized(), SessionTabs(), extra);
}

void TabModel::StopAll() {
    // A pending save is dropped, not written; changes since the last one need a call of
    // SaveSession.
    session_timer_.stop();
    // Emptied so that a load finishing now starts no waiting one through WorkerFinished. The
    // workers themselves stay owned by workers_.
    queued_.clear();
    for (auto& w : workers_)
        w->abort = true;
    processes_.TerminateAll();
}

} // namespace kivo
