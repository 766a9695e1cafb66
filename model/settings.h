#pragma once
// The settings, shared between the Prefs window (which writes them on every edit)
// and the workers (which read them when a fetch starts).

#include "model/statefile.h"

#include <mutex>
#include <string>
#include <vector>

namespace kivo {

struct SettingsValues {
    std::string tmp = "/tmp/kivo/";
    std::string cmd = "/usr/bin/mpv --ytdl-format={FORMAT} {URL}";
    std::string ydl = "/usr/bin/youtube-dl -o {TARGET} {URL}";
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

// The "config" file: TMP, CMD, YDL, EDL, "1"/"0" for the switch, then the quality ("best",
// "720", ...), "1"/"0" for sound only and "1"/"0" for suggestions. Missing lines keep their
// defaults, so a file of the five lines older versions wrote reads as before; the fifth checks
// the switch unless it is exactly "0", a sixth that names no quality keeps "best", a seventh
// means sound only when it is exactly "1", and an eighth turns suggestions off only when it is
// exactly "0".
SettingsValues ParseConfig(const std::vector<std::string>& lines);
std::string FormatConfig(const SettingsValues& values);

// Reads <config dir>/config into the store when it exists and can be read. A file that did
// not read whole (unreadable, a fifth, seventh or eighth line other than "0" or "1", a sixth
// that names no quality, more than eight lines) is kept aside at the next save.
void LoadSettingsFromConfigFile();
// Writes the store to <config dir>/config, creating the folder.
StateWrite SaveSettingsToConfigFile();
// The config file when it did not read whole.
std::optional<UnreadFile> UnreadConfigFile();

} // namespace kivo
