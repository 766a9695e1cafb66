#pragma once
// The words the windows show when something did not work, and the hint of an empty window.

#include <QString>

#include <string>

namespace kivo {

struct StartFailure;
struct ProcessFailure;
struct TAB;

// Where the commands are set, as the messages name them.
inline constexpr const char* kPlayerSetting = "player command (CMD)";
inline constexpr const char* kDownloaderSetting = "downloader command (YDL)";

// The fixed first line, then what was tried, why it failed, and where the command is set:
// setting names it, e.g. kPlayerSetting.
QString StartFailureMessage(const char* fixed, const StartFailure& failure, const char* setting);

// A player that ended on its own with an error, with the last lines it printed.
QString PlayerFailureMessage(const ProcessFailure& failure);
// A download that ended on its own with an error: its end line, then the same.
QString DownloadFailureMessage(const ProcessFailure& failure);

// The cache directory refuses pages: which folder, why, and where to choose another.
QString CacheProblemMessage(const std::string& folder, const std::string& problem);

// The page area with no tab open.
QString NoTabHint();
// The page area of a tab whose load failed.
QString FailedPageNote(const TAB& tab);

} // namespace kivo
