#pragma once
// Video download with the YDL template into a file the user picked, and the per-tick copy
// of each downloader's output into its tab.

#include "tools/command_start.h"
#include "tools/download_log.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct TAB;
class ProcessTable;

// A file name made of a video's title: every blank, ":", "/" and control character (line
// breaks among them) becomes "_", a leading "." too (no hidden file, never "." or ".."), and
// the name keeps at most kFileNameBytes bytes, cut between characters. Room stays for what a
// downloader adds (".f137.mp4.part"). An empty title gives "video".
inline constexpr std::size_t kFileNameBytes = 150;
std::string SuggestedFileName(std::string_view video_title);

// Makes the folder of chosen_path the current directory, takes a capturing entry, empties
// download_log and starts YDL with {URL}, {TARGET} and {FORMAT} put in. before_start runs just
// before the process starts (the main window disables Download and clears and shows its window).
// Returns false when the downloader could not be started (the window says so; failure,
// when given, says what was tried).
bool StartDownload(TAB& tab, ProcessTable& table, const std::string& chosen_path,
                   const std::function<void()>& before_start = {}, StartFailure* failure = nullptr);
// The same for another video than the tab's own (a result row), as the tab's download.
bool StartDownloadOf(TAB& tab, const std::string& code, ProcessTable& table,
                     const std::string& chosen_path, const std::function<void()>& before_start,
                     StartFailure* failure);

// One 100 ms tick: for each tab with its own download, the bytes waiting in the pipe are
// appended to its download_log (which keeps only its last kDownloadLogLimit bytes), and for
// the current tab also handed to append_chunk. Once a download has ended, a last line says
// whether it finished or failed, with the exit status. Returns the downloads that ended on their
// own with an error, each with the end of its log before that line.
std::vector<ProcessFailure>
DownloadPump(std::span<TAB> tabs, ProcessTable& table, int current,
             const std::function<void(const std::string&)>& append_chunk);

} // namespace kivo
