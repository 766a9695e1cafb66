#pragma once
// Child processes of the players and downloads of all tabs. Tabs refer to entries by index,
// so entries are never removed or reordered while the program runs.

#include "tools/download_log.h"

#include <QProcess>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

struct TAB;

class ProcessTable {
public:
    enum class Role { Player, Download };

    ProcessTable() = default;
    ProcessTable(const ProcessTable&) = delete;
    ProcessTable& operator=(const ProcessTable&) = delete;
    ~ProcessTable();

    // The first entry whose process is not running, else a new one at the end. A player
    // entry inherits stdin and captures stdout and stderr (CollectOutput); a download entry
    // captures them as one stream and gets nothing on stdin. owner is the
    // tab's id: an entry taken again by another tab no longer counts as the old tab's
    // process.
    int AcquireProcess(bool capture_output, std::uint64_t owner = 0);

    // About the run of an entry, reset when the entry is taken again.
    struct Run {
        std::string command;  // as a command line, for messages
        bool started = false; // the process was started
        bool stopped = false; // Terminate ended it
        bool end_reported = false;
        std::string output_tail; // the last kErrorTail bytes a player printed, on either stream
    };
    static constexpr std::size_t kErrorTail = 4096;
    Run* RunOf(int index);
    // How the process of an entry ended (meaningful once it has).
    ProcessEnd EndOf(int index) const;
    // Moves a player's waiting output into its output_tail and on to our own stdout and
    // stderr, so a terminal still shows it. Both streams count: mpv says why it failed on
    // stdout.
    void CollectOutput(int index);

    bool Running(int index) const;
    // Running, and still the process that owner started in that role.
    bool RunningFor(int index, std::uint64_t owner, Role role) const;
    // Still the entry that owner took in that role, running or ended.
    bool OwnedBy(int index, std::uint64_t owner, Role role) const;
    QProcess* Process(int index);

    // SIGTERM, then SIGKILL when the process has not ended 100 ms later; returns at once.
    void Terminate(int index);
    void TerminateAll();

    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::unique_ptr<QProcess> process;
        std::uint64_t owner = 0;
        Role role = Role::Player;
        Run run;
    };
    bool Valid(int index) const { return index >= 0 && index < size(); }

    std::vector<Entry> entries_;
};

bool PlayerRunning(const ProcessTable& table, const TAB& tab);
bool DownloadRunning(const ProcessTable& table, const TAB& tab);

} // namespace kivo
