#pragma once
// The open tabs without any widget: their records and order, the current tab, each tab's
// back/forward history, the page loads and their queue, the players and downloads of the tabs,
// and the session file that follows them. Windows draw it and call it; it tells them what
// changed through its signals. Everything here runs on the GUI thread; page loads run on
// worker threads that never touch a record and hand their result over by tab identity.

#include "model/records.h"
#include "model/session_file.h"
#include "model/tab_state.h"
#include "scrape/page_worker.h"
#include "tabs/tab_host.h"
#include "tools/player.h"
#include "tools/process_table.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

// The three ways to play a watch page's video.
enum class PlayWhat { Video, List, ListFromHere };

class TabModel : public QObject, public TabHost {
    Q_OBJECT
public:
    // At most this many page loads run at once; the rest wait in order.
    static constexpr int kMaxLoads = 4;
    static constexpr const char* kLoadingCaption = "Loading...";
    static constexpr const char* kBlankCaption = " - ";

    explicit TabModel(QObject* parent = nullptr);
    // Stops the players and downloads; loads still running are aborted and awaited (at the
    // end of the program, once the windows are gone; each notices its flag within 50 ms).
    ~TabModel() override;

    int count() const { return static_cast<int>(tabs_.size()); }
    // Index of the current tab, or -1 when there is none.
    int current() const { return current_; }
    const TAB& tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    const std::vector<TAB>& tabs() const { return tabs_; }
    // The index of a tab identity, or -1 once that tab is gone.
    int IndexOf(std::uint64_t id) const;
    bool PlayerRunning(int index) const;
    bool DownloadRunning(int index) const;
    // Loads started and not yet ended, waiting ones included.
    int PendingLoads() const;
    int RunningLoads() const;

    // Tabs. A new tab is blank (" - ") or loading ("Loading..."), appended at the end.
    int NewTab(bool loading, bool select) override;
    void SetCurrent(int index);
    void CloseTab(int index);
    // Ends every player and download first, then closes the tabs one by one.
    void CloseAllTabs();
    // Swaps the current tab with its neighbour; it stays current.
    void MoveCurrent(int delta);
    // The current tab stays current wherever it goes.
    void MoveTab(int from, int to) override;
    // The current page again, in a new current tab.
    void DuplicateCurrent();

    // Loads. An address is a listing address, or a watch code for a watch page.
    void StartLoad(bool is_video, const std::string& address, int index, bool history_nav = false,
                   bool bypass_cache = false);
    void StartSearchLoad(const std::string& address, int index) override {
        StartLoad(false, address, index);
    }
    void StartVideoLoad(const std::string& code, int index) override {
        StartLoad(true, code, index);
    }
    // A search of the text in the tab, with the tab's filters.
    void Search(int index, const std::string& text);
    // Back (-1), forward (+1), or the same entry again (0, with bypass_cache: Refresh).
    void NavigateHistory(int delta, bool bypass_cache = false);
    // The current page again from the site, once it has loaded.
    void Refresh();
    // A row's video in this tab, or in a new tab behind the current one.
    void OpenItem(int index, const ytsrcblk& item, bool in_new_tab);
    // A channel's videos, in this tab or in a new tab behind the current one.
    void OpenChannel(int index, const std::string& channel_url, bool in_new_tab);
    void OpenPagerButton(int index, int button);
    // The entry of the current tab's playlist at position, in the current tab; false when
    // there is no such entry.
    bool OpenPlaylistEntry(int position);

    // What the view keeps in the record: the text of the search box, the first row shown.
    void SetSearchText(int index, const std::string& text) override;
    void SetFirstItem(int index, int first_item);
    // What the tab's next search filters by.
    void SetFilters(int index, const SearchFilters& filters);
    // The draw of a tab's page: it is not drawn again for the same load.
    void MarkShown(int index);

    // Players and downloads; one of each per tab.
    PlayOutcome Play(int index, PlayWhat what, StartFailure* failure);
    PlayOutcome PlayItem(int index, const std::string& code, StartFailure* failure);
    // One video (a row's, or the tab's own) from a start or sound only, as the choice says.
    PlayOutcome PlayWith(int index, const std::string& code, const PlayChoice& choice,
                         StartFailure* failure);
    void StopPlayer(int index);
    bool StartDownload(int index, const std::string& code, const std::string& target,
                       StartFailure* failure);

    // Session. Restore opens a tab for every saved one, each loading only its address, with
    // the current tab and the histories of the extra file; the files then follow the tabs.
    void RestoreSession(const Session& session);
    std::vector<SessionTab> SessionTabs() const;
    // The current tab and the histories of the tabs SessionTabs' file restores.
    SessionExtra SessionExtraState() const;
    // How long after a change of the tabs the session file follows (2 s; tests wait less).
    void SetSessionSaveDelay(int ms) { session_timer_.setInterval(ms); }
    int SessionSaveDelay() const { return session_timer_.interval(); }
    SessionFileRead ReadSessionFile() { return session_file_.Read(); }
    // The session files that did not read whole.
    std::vector<UnreadFile> UnreadSessionFiles() const { return session_file_.Unread(); }
    // Writes the files now; maximized and the place come from the window.
    SessionSave SaveSession();
    std::function<bool()> window_maximized;
    std::function<std::optional<Rect>()> window_place;
    // Ends every load, player and download (the first step of closing the window); no wait.
    void StopAll();

    // For tests and benchmarks.
    ProcessTable& processes() { return processes_; }
    const std::vector<std::unique_ptr<PageWorker>>& workers() const { return workers_; }
    const std::deque<PageWorker*>& queued() const { return queued_; }
    std::uint64_t LoadsStarted() const { return next_load_serial_ - 1; }
    int SessionSaves() const { return session_saves_; }

signals:
    // index is the new tab's position; select says whether it became current.
    void tabAdded(int index, bool select);
    // count tabs appended at once (a restored session): one layout of a strip.
    void tabsAdded(int first, int count);
    void tabClosed(int index, std::uint64_t id);
    void tabsSwapped(int a, int b);
    void tabMoved(int from, int to);
    // The current tab changed: another index, or another tab at the same index.
    void currentChanged(int index);
    void captionChanged(int index);
    void loadStarted(int index);
    // Loads that ended since the last time, taken over in one pass: their new captions,
    // pictures to prepare, and at most one draw of the current tab.
    void loadsFinished(const QList<int>& indexes);
    // A player or download of the tab started or ended.
    void toolsChanged(int index);
    void playerFailed(const PlayerFailure& failure);
    // A download ended on its own with an error; toolsChanged came first.
    void downloadFailed(const ProcessFailure& failure);
    void downloadStarting(int index);
    void downloadOutput(int index, const std::string& chunk);
    // The global history and the closed tabs are fed by these; index is where the tab was.
    void pageLoaded(const std::string& title, const std::string& url, bool is_video);
    void pageClosed(const std::string& title, const std::string& url, bool is_video, int index);
    // The cache directory refused a page; said once per run.
    void cacheProblem(const std::string& problem);
    void sessionSaved(const SessionSave& save);

private:
    TAB& Record(int index) { return tabs_.at(static_cast<std::size_t>(index)); }
    bool Valid(int index) const { return index >= 0 && index < count(); }
    void AddRecords(int n, bool loading);
    void SetCaption(int index, std::string caption);
    void Apply(LoadOutcome outcome);
    void TakeOver();
    void StartQueuedLoads();
    void WorkerFinished(PageWorker* worker);
    void AbortLoadsOf(std::uint64_t id);
    void EndToolsOf(TAB& t);
    void WatchPlayer(std::uint64_t id);
    void WatchDownload(std::uint64_t id);
    void PumpDownload(std::uint64_t id);
    void SessionChanged();

    std::vector<TAB> tabs_;
    int current_ = -1;
    std::uint64_t next_tab_id_ = 1;
    std::uint64_t next_load_serial_ = 1;
    ProcessTable processes_;
    std::vector<std::unique_ptr<PageWorker>> workers_;
    std::deque<PageWorker*> queued_;
    bool takeover_posted_ = false;
    bool cache_problem_said_ = false;
    bool closing_all_ = false; // one change of the current tab for all of them
    SessionFile session_file_;
    QTimer session_timer_;
    int session_saves_ = 0;
};

} // namespace kivo
