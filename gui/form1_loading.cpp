// Starting page loads, taking their results over on the GUI thread, and the main timers.

#include "gui/buttontablist.h"
#include "gui/dialogs.h"
#include "gui/form1.h"
#include "gui/messages.h"
#include "model/caption.h"
#include "model/playlist_pos.h"
#include "model/settings.h"
#include "model/site.h"
#include "scrape/cache_dir.h"

#include <QTimer>
#include <algorithm>

namespace kivo {

void TForm1::StartSearchLoad(const std::string& address, int tab) {
    StartSearchLoad(address, tab, false, false);
}

void TForm1::StartVideoLoad(const std::string& code, int tab) {
    StartVideoLoad(code, tab, false, false);
}

void TForm1::StartSearchLoad(const std::string& address, int tab, bool history_nav, bool bypass) {
    StartLoad(false, address, tab, history_nav, bypass);
}

void TForm1::StartVideoLoad(const std::string& code, int tab, bool history_nav, bool bypass) {
    StartLoad(true, code, tab, history_nav, bypass);
}

void TForm1::StartLoad(bool is_video, const std::string& address, int tab, bool history_nav,
                       bool bypass) {
    if (tab < 0 || tab >= static_cast<int>(state_.records.size()))
        return;
    if (!is_video)
        setEnabled(true); // a typed search disables the window while it starts the load
    TAB& t = state_.records[tab];
    t.failed = false;
    t.fail_reason.clear();
    t.shown = false;
    t.done = false;
    t.captioned = false;
    // The address is known now, so the address box and the session show it while loading.
    if (is_video) {
        t.video_code = address;
        t.is_video = true;
        t.in_playlist = IsPlaylistCode(address);
    } else {
        t.list_url = address;
        t.is_video = false;
        t.in_playlist = false;
    }
    t.load_serial = state_.next_load_serial++;
    SessionChanged();
    if (is_video || tabs_->caption(tab) != "Loading...")
        tabs_->SetCaption(tab, "Loading...");

    auto deliver = [this](LoadOutcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, o = std::move(outcome)]() mutable { ApplyOutcome(std::move(o)); },
            Qt::QueuedConnection);
    };
    // An older load of this tab still waiting for its turn is of no use any more.
    for (PageWorker* queued : state_.queued_loads)
        if (queued->tab == t.id)
            queued->abort = true;
    PageWorker* worker;
    if (is_video) {
        state_.video_workers.push_back(std::make_unique<TVideoThread>(
            t.id, t.load_serial, address, history_nav, bypass, deliver));
        worker = state_.video_workers.back().get();
    } else {
        state_.search_workers.push_back(std::make_unique<TSearchThread>(
            t.id, t.load_serial, address, history_nav, bypass, deliver));
        worker = state_.search_workers.back().get();
    }
    connect(worker, &QThread::finished, this, &TForm1::StartQueuedLoads, Qt::QueuedConnection);
    state_.queued_loads.push_back(worker);
    StartQueuedLoads();
}

void TForm1::StartQueuedLoads() {
    int running = 0;
    auto count = [&running](const auto& list) {
        for (const auto& w : list)
            running += w->isRunning() ? 1 : 0;
    };
    count(state_.search_workers);
    count(state_.video_workers);
    while (!state_.queued_loads.empty()) {
        PageWorker* next = state_.queued_loads.front();
        // A dropped load ends at once, so it takes no turn.
        if (!next->abort && running >= TabsState::kMaxLoads)
            return;
        state_.queued_loads.pop_front();
        next->start();
        ++running;
    }
}

void TForm1::ApplyOutcome(LoadOutcome o) {
    int i = state_.IndexOf(o.tab);
    if (i < 0)
        return; // the tab was closed meanwhile
    TAB& t = state_.records[i];
    if (o.serial != t.load_serial)
        return; // a newer load of this tab supersedes this one
    if (o.fetched && !o.history_nav) {
        t.hist_pos += 1;
        t.history.resize(static_cast<std::size_t>(t.hist_pos) + 1);
        t.history[t.hist_pos] = hevent{o.address, 0, o.is_video};
    }
    PageResult& r = o.result;
    t.playlist_title = r.playlist_title;
    t.description = r.description;
    if (r.status == 200) {
        t.video_title = r.video_title;
        t.page_title = r.page_title;
    }
    t.items = std::move(r.items);
    t.item_count = static_cast<std::int32_t>(t.items.size());
    t.buttons = std::move(r.buttons);
    t.button_count = static_cast<std::int32_t>(t.buttons.size());
    t.playlist = std::move(r.playlist);
    t.playlist_pos = PlaylistPos(t.playlist, t.video_code);
    t.failed = r.failed;
    t.fail_reason = r.failed ? std::move(r.reason) : std::string();
    t.done = true;
    if (!t.failed && hooks.AddGlobalHistory)
        hooks.AddGlobalHistory(o.is_video ? t.video_title : t.page_title, o.address, o.is_video);
    if (!o.cache_problem.empty())
        ReportCacheProblem(o.cache_problem);
    if (!t.failed)
        PreparePictures(t);
    PostTakeover();
}

void TForm1::ReportCacheProblem(const std::string& problem) {
    if (state_.cache_problem_said)
        return;
    state_.cache_problem_said = true;
    const QString text = CacheProblemMessage(CacheFolder(SettingsStore::instance().tmp()), problem);
    // Not from inside the taking over of a load: a message box runs the event loop.
    QTimer::singleShot(0, this, [this, text] { dialogs().Message(this, text); });
}

void TForm1::PostTakeover() {
    // Every load finished by the time this runs is taken over in the same pass.
    if (state_.takeover_posted)
        return;
    state_.takeover_posted = true;
    QMetaObject::invokeMethod(
        this, [this] { Timer3Timer(); }, Qt::QueuedConnection);
}

void TForm1::Timer3Timer() {
    state_.takeover_posted = false;
    if (tabs_->count() < 1)
        return;
    std::vector<std::pair<int, QString>> captions;
    const int last = static_cast<int>(state_.records.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        TAB& t = state_.records[i];
        if (!t.done || t.captioned)
            continue;
        t.captioned = true;
        std::string caption = t.failed ? "Failed to load." : TabCaption(t.page_title);
        captions.emplace_back(i, QString::fromStdString(caption));
    }
    if (!captions.empty()) {
        // New captions change no page: the draw below is the only one.
        state_.quiet_strip = true;
        tabs_->SetCaptions(captions);
        if (captions.back().first == last && state_.scroll_strip_to_end) {
            state_.scroll_strip_to_end = false;
            tabs_->ScrollTabsTo(tabs_->ScrollMax());
        }
        state_.quiet_strip = false;
    }
    int c = CurrentTab();
    if (c >= 0 && state_.records[c].done && !state_.records[c].shown)
        ShowCurrentTab();
}

void TForm1::Timer4Timer() {
    auto release = [](auto& list) {
        for (auto& w : list)
            if (!w->isFinished())
                return;
        list.clear();
    };
    release(state_.search_workers);
    release(state_.video_workers);
}

} // namespace kivo
