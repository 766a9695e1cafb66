// Page loads of the tabs: started on workers, queued beyond kMaxLoads, and taken over on the
// GUI thread by tab identity and load serial.

#include "model/caption.h"
#include "model/pager.h"
#include "model/playlist_pos.h"
#include "model/site.h"
#include "scrape/page_worker.h"
#include "tabs/tab_model.h"
#include "tabs/tab_page_head.h"

#include <algorithm>

namespace kivo {

void TabModel::StartLoad(bool is_video, const std::string& address, int index, bool history_nav,
                         bool bypass_cache) {
    if (!Valid(index))
        return;
    TAB& t = Record(index);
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
        TakeAddressFilters(t, address);
    }
    t.load_serial = next_load_serial_++;
    const std::uint64_t id = t.id;
    SessionChanged();
    // An older load of this tab, running or waiting for its turn, is of no use any more.
    AbortLoadsOf(id);

    auto deliver = [this](LoadOutcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, o = std::move(outcome)]() mutable { Apply(std::move(o)); },
            Qt::QueuedConnection);
    };
    std::unique_ptr<PageWorker> worker;
    if (is_video)
        worker = std::make_unique<TVideoThread>(id, t.load_serial, address, history_nav,
                                                bypass_cache, deliver);
    else
        worker = std::make_unique<TSearchThread>(id, t.load_serial, address, history_nav,
                                                 bypass_cache, deliver);
    PageWorker* w = worker.get();
    connect(
        w, &QThread::finished, this, [this, w] { WorkerFinished(w); }, Qt::QueuedConnection);
    workers_.push_back(std::move(worker));
    queued_.push_back(w);
    SetCaption(index, kLoadingCaption);
    emit loadStarted(index);
    StartQueuedLoads();
}

void TabModel::AbortLoadsOf(std::uint64_t id) {
    for (auto& w : workers_)
        if (w->tab == id)
            w->abort = true;
}

int TabModel::RunningLoads() const {
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const auto& w) { return w->isRunning(); }));
}

int TabModel::PendingLoads() const {
    return static_cast<int>(workers_.size());
}

void TabModel::StartQueuedLoads() {
    int running = RunningLoads();
    while (!queued_.empty()) {
        PageWorker* next = queued_.front();
        // A dropped load ends at once, so it takes no turn.
        if (!next->abort && running >= kMaxLoads)
            return;
        queued_.pop_front();
        next->start();
        ++running;
    }
}

void TabModel::WorkerFinished(PageWorker* worker) {
    auto it = std::find_if(workers_.begin(), workers_.end(),
                           [worker](const auto& w) { return w.get() == worker; });
    if (it != workers_.end()) {
        // Its finished signal came: the thread is past its last line, this returns at once.
        (*it)->wait();
        workers_.erase(it);
    }
    StartQueuedLoads();
}

void TabModel::Apply(LoadOutcome o) {
    const int i = IndexOf(o.tab);
    if (i < 0)
        return; // the tab was closed meanwhile
    TAB& t = Record(i);
    if (o.serial != t.load_serial)
        return; // a newer load of this tab supersedes this one
    if (o.fetched && !o.history_nav) {
        t.hist_pos += 1;
        t.history.resize(static_cast<std::size_t>(t.hist_pos) + 1);
        t.history[static_cast<std::size_t>(t.hist_pos)] = hevent{o.address, 0, o.is_video};
        SessionChanged();
    }
    PageResult& r = o.result;
    t.playlist_title = r.playlist_title;
    t.description = r.description;
    t.channel_url = !r.channel_url.empty() ? r.channel_url
                    : o.is_video           ? std::string()
                                           : ChannelOfAddress(o.address);
    if (r.status == 200) {
        t.video_title = r.video_title;
        t.page_title = r.page_title;
    }
    TakePageHead(t, o.address, r);
    t.items = std::move(r.items);
    t.item_count = static_cast<std::int32_t>(t.items.size());
    t.buttons = FitPager(std::move(r.buttons));
    // A classic pager's own page has no link: its button loads the page shown again.
    for (ytbtn& b : t.buttons) {
        if (b.current && b.address.empty())
            b.address = o.address;
    }
    t.button_count = static_cast<std::int32_t>(t.buttons.size());
    t.playlist = std::move(r.playlist);
    t.chapters = std::move(r.chapters);
    t.marks = r.marks;
    t.facts = std::move(r.facts);
    t.playlist_pos = PlaylistPos(t.playlist, t.video_code);
    t.failed = r.failed;
    t.fail_reason = r.failed ? std::move(r.reason) : std::string();
    t.done = true;
    if (!t.failed)
        emit pageLoaded(o.is_video ? t.video_title : t.page_title, o.address, o.is_video);
    if (!o.cache_problem.empty() && !cache_problem_said_) {
        cache_problem_said_ = true;
        emit cacheProblem(o.cache_problem);
    }
    // Every load finished by the time the pass runs is taken over in the same pass.
    if (!takeover_posted_) {
        takeover_posted_ = true;
        QMetaObject::invokeMethod(this, &TabModel::TakeOver, Qt::QueuedConnection);
    }
}

void TabModel::TakeOver() {
    takeover_posted_ = false;
    QList<int> finished;
    for (int i = 0; i < count(); ++i) {
        TAB& t = Record(i);
        if (!t.done || t.captioned)
            continue;
        t.captioned = true;
        t.caption = t.failed ? "Failed to load." : TabCaption(t.page_title);
        finished << i;
    }
    if (!finished.isEmpty())
        emit loadsFinished(finished);
}

} // namespace kivo
