#pragma once
// The settings, shared between the Prefs window (which writes them when OK saves them)
// and the workers (which read them when a fetch starts).

#include "model/statefile.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct SettingsValues {
    std::string tmp = "/tmp/kivo/";
    std::string cmd = "/usr/bin/mpv --ytdl-format={FORMAT} {URL}";
    std::string ydl = "yt-dlp -o {TARGET} {URL}"; // see DefaultDownloaderCommand
    std::string edl = "/usr/bin/wget -O {TARGET} {URL}";
    bool use_ext_downloader = false; // mirrors the "Use ext. downloader" check box
    int quality = 0;                 // most lines of the picture, one of kQualityLimits; 0 best
    bool sound_only = false;
    // Ask the site for suggestions while a search is typed: every pause in typing is sent.
    bool suggestions = true;

    bool operator==(const SettingsValues&) const = default;
};

class SettingsStore {
public:
    static SettingsStore& instance();

    SettingsValues get() const;
    void set(const SettingsValues& values);

    std::string tmp() const;
    std::string cmd() const;
    std::string ydl() const;
    std::string edl() const;
    bool useExtDownloader() const;
    int quality() const;
    bool soundOnly() const;
    bool suggestions() const;

    void setTmp(const std::string& v);
    void setCmd(const std::string& v);
    void setYdl(const std::string& v);
    void setEdl(const std::string& v);
    void setUseExtDownloader(bool v);
    void setQuality(int v);
    void setSoundOnly(bool v);
    void setSuggestions(bool v);

private:
    mutable std::mutex mutex_;
    SettingsValues values_;
};

// Whether a program of that name is installed (on the PATH); tests answer without one.
using ProgramFound = std::function<bool(std::string_view name)>;
bool ProgramOnPath(std::string_view name);

// The downloader command of a config file that names none: yt-dlp, or youtube-dl when that is
// the only one installed. With neither, yt-dlp, so a failed start names the program to install.
std::string DefaultDownloaderCommand(const ProgramFound& found);

// The "config" file: TMP, CMD, YDL, EDL, "1"/"0" for the switch, then the quality ("best",
// "720", ...), "1"/"0" for sound only and "1"/"0" for suggestions. Missing lines keep their
// defaults, so a file of the five lines older versions wrote reads as before; the fifth checks
// the switch unless it is exactly "0", a sixth that names no quality keeps "best", a seventh
// means sound only when it is exactly "1", and an eighth turns suggestions off only when it is
// exactly "0". A YDL line that is missing, empty or only blanks names no downloader: it gets
// DefaultDownloaderCommand(found) (no found: nothing is installed); any other YDL line, an
// older default among them, is kept as it stands.
SettingsValues ParseConfig(const std::vector<std::string>& lines, const ProgramFound& found = {});
std::string FormatConfig(const SettingsValues& values);

// Reads <config dir>/config into the store when it exists and can be read. A file that did
// not read whole (unreadable, a fifth, seventh or eighth line other than "0" or "1", a sixth
// that names no quality, more than eight lines) is kept aside at the next save.
void LoadSettingsFromConfigFile();
// Writes values to <config dir>/config, creating the folder.
StateWrite SaveSettingsToConfigFile(const SettingsValues& values);
// The config file when it did not read whole.
std::optional<UnreadFile> UnreadConfigFile();

} // namespace kivo
