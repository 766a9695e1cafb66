// The player and the download of each tab, followed through their processes' signals.

#include "tabs/tab_model.h"
#include "tools/download.h"

#include <QProcess>
#include <span>

namespace kivo {

// Starts, watches and stops the player and download processes that a tab's record names by number
// in the shared processes_. The play and download methods check the index, let a free function
// start the process, then hook up its signals through WatchPlayer or WatchDownload. Handlers that
// need the tab keep its id and look the index up when they run, because tabs can move or close in
// between. Results leave as signals: toolsChanged for the buttons, and the failure signals for
// messages.
bool TabModel::PlayerRunning(int index) const {
    return Valid(index) && kivo::PlayerRunning(processes_, tab(index));
}

bool TabModel::DownloadRunning(int index) const {
    return Valid(index) && kivo::DownloadRunning(processes_, tab(index));
}

PlayOutcome TabModel::Play(int index, PlayWhat what, StartFailure* failure) {
    if (!Valid(index))
        return PlayOutcome::NothingDone;
    TAB& t = Record(index);
    PlayOutcome outcome = PlayOutcome::NothingDone;
    switch (what) {
    case PlayWhat::Video:
        outcome = kivo::Play(t, processes_, failure);
        break;
    case PlayWhat::List:
        outcome = PlayAll(t, processes_, failure);
        break;
    case PlayWhat::ListFromHere:
        outcome = PlayAllFromThisVideo(t, processes_, failure);
        break;
    }
    // A failed start is watched too: WatchPlayer also handles a process that is not running.
    if (outcome != PlayOutcome::NothingDone)
        WatchPlayer(t.id);
    return outcome;
}

PlayOutcome TabModel::PlayItem(int index, const std::string& code, StartFailure* failure) {
    return PlayWith(index, code, PlayChoice{}, failure);
}

PlayOutcome TabModel::PlayWith(int index, const std::string& code, const PlayChoice& choice,
                               StartFailure* failure) {
    if (!Valid(index) || code.empty()) // a channel row has no video to play
        return PlayOutcome::NothingDone;
    TAB& t = Record(index);
    const PlayOutcome outcome = PlayVideoWith(t, processes_, code, choice, failure);
    WatchPlayer(t.id);
    return outcome;
}

// Emits nothing itself; the buttons follow from the finished handler that WatchPlayer connected.
void TabModel::StopPlayer(int index) {
    if (Valid(index))
        Stop(tab(index), processes_);
}

// The id must belong to an open tab, since the index found for it is used unchecked here; only the
// handler allows for a closed one.
void TabModel::WatchPlayer(std::uint64_t id) {
    const int proc = tab(IndexOf(id)).player_proc;
    auto ended = [this, id] {
        const int i = IndexOf(id);
        if (i < 0)
            return;
        // Collects what is left of its output and says whether it failed.
        WatcherActions a = PlayerWatcherStep(std::span(&Record(i), 1), processes_, -1, true, true);
        emit toolsChanged(i);
        for (const PlayerFailure& failure : a.failures)
            emit playerFailed(failure);
    };
    QProcess* p = processes_.Process(proc);
    if (!p || !processes_.Running(proc)) {
        // It never started: the buttons come back once the caller has said why.
        QMetaObject::invokeMethod(this, ended, Qt::QueuedConnection);
    } else {
        // Bound to the process number, not the tab, so output is still collected after the tab has
        // closed.
        const auto collect = [this, proc] { processes_.CollectOutput(proc); };
        connect(p, &QProcess::readyReadStandardOutput, this, collect);
        connect(p, &QProcess::readyReadStandardError, this, collect);
        connect(p, &QProcess::finished, this, ended);
    }
    emit toolsChanged(IndexOf(id));
}

bool TabModel::StartDownload(int index, const std::string& code, const std::string& target,
                             StartFailure* failure) {
    if (!Valid(index))
        return false;
    TAB& t = Record(index);
    const bool started = StartDownloadOf(
        t, code, processes_, target, [this, index] { emit downloadStarting(index); }, failure);
    // WatchDownload connects to the process without a null check, so it may follow only a
    // successful start.
    if (started)
        WatchDownload(t.id);
    emit toolsChanged(index);
    return started;
}

void TabModel::WatchDownload(std::uint64_t id) {
    QProcess* p = processes_.Process(tab(IndexOf(id)).download_proc);
    connect(p, &QProcess::readyReadStandardOutput, this, [this, id] { PumpDownload(id); });
    // The last pump takes what arrived after the final read signal. The index is looked up again
    // because a slot showing a failure may have changed the tabs.
    connect(p, &QProcess::finished, this, [this, id] {
        PumpDownload(id);
        if (const int i = IndexOf(id); i >= 0)
            emit toolsChanged(i);
    });
}

void TabModel::PumpDownload(std::uint64_t id) {
    const int i = IndexOf(id);
    if (i < 0)
        return;
    const std::vector<ProcessFailure> failures =
        DownloadPump(std::span(&Record(i), 1), processes_, 0,
                     [this, i](const std::string& chunk) { emit downloadOutput(i, chunk); });
    if (failures.empty())
        return;
    // The buttons come back before a message holds the window.
    emit toolsChanged(i);
    for (const ProcessFailure& failure : failures)
        emit downloadFailed(failure);
}

// Takes the record itself, so no index is needed, and checks the two processes separately because
// both may be running.
void TabModel::EndToolsOf(TAB& t) {
    if (kivo::PlayerRunning(processes_, t))
        processes_.Terminate(t.player_proc);
    if (kivo::DownloadRunning(processes_, t))
        processes_.Terminate(t.download_proc);
}

} // namespace kivo
