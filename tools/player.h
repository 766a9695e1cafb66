#pragma once
// The external player: starting it from the CMD template for one or more watch URLs, the
// play operations of a tab, Stop, and the per-tick watcher of the main window.

#include "tools/command_start.h"
#include "tools/download_log.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kivo {

struct TAB;
class ProcessTable;

// The URL lists of the three play operations. Play takes the whole code, "&list=" and all;
// the other two take the video ids of the playlist panel, and give nullopt when there is
// nothing to play (not in a playlist, or the current video is not in it).
std::vector<std::string> PlayUrls(const TAB& tab);
std::optional<std::vector<std::string>> PlayAllUrls(const TAB& tab);
std::optional<std::vector<std::string>> PlayAllFromThisVideoUrls(const TAB& tab);

enum class PlayOutcome {
    NothingDone, // no entry taken; leave the buttons alone
    Started,
    StartFailed, // the window shows the message; the tab counts as started all the same
};

// Take an entry of the table for the tab's player, start the CMD template with the URLs on
// it, set player_proc and player_started. The caller then disables the play buttons and
// enables Stop unless NothingDone. A start that failed fills failure, when given.
PlayOutcome Play(TAB& tab, ProcessTable& table, StartFailure* failure = nullptr);
PlayOutcome PlayAll(TAB& tab, ProcessTable& table, StartFailure* failure = nullptr);
PlayOutcome PlayAllFromThisVideo(TAB& tab, ProcessTable& table, StartFailure* failure = nullptr);
// Another video than the tab's own (a result row), as the tab's player.
PlayOutcome PlayVideo(TAB& tab, ProcessTable& table, const std::string& code,
                      StartFailure* failure = nullptr);

// How one start plays besides what Prefs says: from a second (below 0 from the beginning),
// and sound only for this video.
struct PlayChoice {
    int start = -1;
    bool sound_only = false;
};

// Another video, or the tab's own (code = tab.video_code), as the tab's player, the way the
// choice says. A template without {START} plays from the beginning.
PlayOutcome PlayVideoWith(TAB& tab, ProcessTable& table, const std::string& code,
                          const PlayChoice& choice, StartFailure* failure = nullptr);

// Ends the tab's player (SIGTERM, then SIGKILL). The buttons follow at the next watcher tick.
void Stop(const TAB& tab, ProcessTable& table);

using PlayerFailure = ProcessFailure;

struct WatcherActions {
    bool restore_play_buttons = false; // enable Play, Play all, from this video; disable Stop
    bool enable_download = false;
    std::vector<PlayerFailure> failures; // for the window to show
};

// One 100 ms tick: collects the players' output, clears player_started of tabs whose
// player has ended, reports the players that failed, and says which buttons of the current
// tab to restore, given their present state.
WatcherActions PlayerWatcherStep(std::span<TAB> tabs, ProcessTable& table, int current,
                                 bool play_enabled, bool download_enabled);

} // namespace kivo
