// Tab commands of the main window: open, close, move, duplicate, history.

#include "gui/buttontablist.h"
#include "gui/dialogs.h"
#include "gui/form1.h"
#include "gui/thumbnail_store.h"
#include "model/site.h"

#include <QThread>

namespace kivo {

// Keeps the tab strip and state_.records in step: index i means the same tab in both, so each
// command that adds, removes or swaps tabs changes the two together and then calls SessionChanged.
// Indexes shift, so loads name their tab by an id that is given once and not reused. Opening,
// duplicating and history moves all end in StartLoad, and the page arrives later through
// ApplyOutcome.
int TForm1::NewTab(bool loading, bool select) {
    tabs_->AppendTab(loading ? "Loading..." : " - ");
    int t = AddRecords(loading);
    if (select) {
        tabs_->SetTabIndex(t);
        state_.scroll_strip_to_end = true;
    }
    SessionChanged();
    if (!loading)
        ShowCurrentTab();
    return t;
}

// Grows the records to the strip's count, so the tab must be appended to the strip first. With 3
// records and 4 tabs, only index 3 is set up, and 3 is returned.
int TForm1::AddRecords(bool loading) {
    const std::size_t first = state_.records.size();
    state_.records.resize(tabs_->count());
    for (std::size_t i = first; i < state_.records.size(); ++i) {
        TAB& rec = state_.records[i];
        rec.id = state_.next_tab_id++;
        rec.player_proc = -1;
        rec.download_proc = -1;
        // Before the first entry: the first fetched page raises it to 0.
        rec.hist_pos = -1;
        rec.done = !loading;
        // Keeps Timer3Timer from recaptioning a blank tab; StartLoad clears it for a real load.
        rec.captioned = true;
    }
    return static_cast<int>(state_.records.size()) - 1;
}

// Aborts the tab's loads and gives each at most 31 waits of 100 ms, about 3.1 seconds. A worker
// still running after that stays in its list, and ApplyOutcome drops its result once the id is
// gone.
void TForm1::WaitForTabWorkers(std::uint64_t id) {
    auto wait = [id](auto& list) {
        for (auto& w : list) {
            if (!w->loadsInto(id))
                continue;
            w->abort = true;
            for (int i = 0; i < 31 && !w->isFinished(); ++i)
                w->wait(100);
        }
    };
    wait(state_.search_workers);
    wait(state_.video_workers);
}

void TForm1::CloseTab(int k) {
    if (tabs_->count() == 0 || k < 0 || k >= static_cast<int>(state_.records.size()))
        return;
    // This reference dies with the erase below, so all that reads the record comes before it.
    TAB& t = state_.records[k];
    if (PlayerRunning(k))
        state_.processes.Terminate(t.player_proc);
    if (DownloadRunning(k))
        state_.processes.Terminate(t.download_proc);
    WaitForTabWorkers(t.id);
    pictures_->DropTab(t.id);
    if (t.done && !t.failed && hooks.AddClosedTab) {
        if (t.is_video)
            hooks.AddClosedTab(t.video_title, t.video_code, true);
        else
            hooks.AddClosedTab(t.page_title, t.list_url, false);
    }
    state_.records.erase(state_.records.begin() + k);
    tabs_->DeleteTab(k);
    state_.records.resize(tabs_->count());
    SessionChanged();
    if (tabs_->count() == 0 && !state_.suppress_redraw)
        ShowCurrentTab();
}

void TForm1::MoveTab(int delta) {
    int a = tabs_->TabIndex();
    int b = a + delta;
    int count = static_cast<int>(state_.records.size());
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    // Workers name their tab by identity, so swapping the records is all a move needs.
    std::swap(state_.records[a], state_.records[b]);
    tabs_->SwapCaptions(a, b);
    tabs_->SetTabIndex(b);
    SessionChanged();
}

void TForm1::DuplicateTab() {
    int s = CurrentTab();
    if (s < 0)
        return;
    bool is_video = state_.records[s].is_video;
    // Copied out because NewTab resizes the records, which can move them in memory.
    std::string address = is_video ? state_.records[s].video_code : state_.records[s].list_url;
    std::string text = state_.records[s].search_text;
    // Passing loading as true leaves the drawing to the end, when the load has been started.
    int t = NewTab(true, true);
    if (is_video) {
        StartVideoLoad(address, t);
    } else {
        StartSearchLoad(address, t);
        state_.records[t].search_text = text;
    }
    ShowCurrentTab();
}

void TForm1::CloseAllTabs() {
    if (tabs_->count() == 0)
        return;
    if (!dialogs().Confirm(this, "Confirm", "Are you sure?"))
        return;
    state_.processes.TerminateAll();
    // Every load is dropped with its tab, so there is nothing to wait for: each CloseTab
    // aborts its tab's loads, which keeps the window from hanging on a stalled server.
    state_.suppress_redraw = true;
    while (tabs_->count() > 0)
        CloseTab(0);
    ShowCurrentTab();
    state_.suppress_redraw = false;
}

// Moves by delta within the history; 0 loads the same entry again. With 3 entries and position 2,
// -1 goes to 1, while +1 gives 3 and is ignored. The load is marked as a history move, so
// ApplyOutcome adds no entry and keeps the ones ahead.
void TForm1::NavigateHistory(int delta, bool bypass) {
    int s = CurrentTab();
    if (s < 0)
        return;
    TAB& t = state_.records[s];
    int pos = t.hist_pos + delta;
    if (pos < 0 || pos >= static_cast<int>(t.history.size()))
        return;
    t.hist_pos = pos;
    const hevent entry = t.history[pos];
    t.first_item = entry.scroll;
    StartLoad(entry.is_video, entry.url, s, true, bypass);
    ShowCurrentTab();
}

void TForm1::RefreshTab() {
    int s = CurrentTab();
    // A tab with no history, or one still loading, has nothing to refresh.
    if (s < 0 || state_.records[s].hist_pos < 0 || !state_.records[s].done)
        return;
    NavigateHistory(0, true);
}

void TForm1::tabsChange() {
    // Timer3Timer sets quiet_strip while it changes captions, and CloseAllTabs sets
    // suppress_redraw; both draw once themselves afterwards.
    if (!state_.suppress_redraw && !state_.quiet_strip)
        ShowCurrentTab();
    if (tabs_->count() == 0)
        state_.suppress_redraw = false;
}

void TForm1::tabsClose() {
    CloseTab(tabs_->ClosedTab());
}

void TForm1::StopAll() {
    auto stop = [](auto& list) {
        for (auto& w : list) {
            if (!w->isFinished()) {
                w->abort = true;
                for (int i = 0; i < 31 && !w->isFinished(); ++i)
                    w->wait(100);
            }
            w->wait(); // releasing a running thread would abort the program
        }
        list.clear();
    };
    // The queue holds plain pointers to workers that the lists own, so it is emptied before they
    // are destroyed.
    state_.queued_loads.clear();
    stop(state_.search_workers);
    stop(state_.video_workers);
    state_.processes.TerminateAll();
}

} // namespace kivo
