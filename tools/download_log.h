#pragma once
// A downloader's output as the tab and the Download window keep it: only its last part, the
// progress its "[download]  45.3%" lines report, and the line that says how it ended.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

inline constexpr std::size_t kDownloadLogLimit = 256 * 1024;
// Begins a log whose oldest output was dropped.
inline constexpr std::string_view kDroppedMark = "[earlier output dropped]\n";

// Appends chunk to log. A log that would pass limit keeps only its newest bytes, from the
// start of a line when one starts near the cut (else of a character), after kDroppedMark.
void AppendBounded(std::string& log, std::string_view chunk, std::size_t limit = kDownloadLogLimit);

// The text with a line break put into every run of more than width bytes without one (at a
// character start), so a downloader that never ends its line cannot stall the text box.
std::string BreakLongLines(std::string_view text, std::size_t width = 1000);

// The percentage of the last complete "[download] <number>%" in text (yt-dlp and youtube-dl
// print them), held to 0 ... 100; nullopt when there is none.
std::optional<double> DownloadPercent(std::string_view text);

// How a downloader or player process ended.
struct ProcessEnd {
    bool stopped = false; // ended by us (Stop, closing its tab, ...)
    bool crashed = false; // ended by a signal
    int exit_code = 0;

    bool Failed() const { return !stopped && (crashed || exit_code != 0); }
};

// A player or downloader that ended on its own with an error.
struct ProcessFailure {
    std::string command;
    ProcessEnd end;
    std::string error_output; // the last part of what it printed (LastOutputLines shows it)
};

// "Download finished.", "Download failed (exit status N).", ... for the end of a download.
std::string DownloadEndLine(const ProcessEnd& end);
// "exit status N" or "killed by a signal".
std::string EndReason(const ProcessEnd& end);

} // namespace kivo
