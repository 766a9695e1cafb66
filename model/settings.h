#pragma once
// The five settings, shared between the Prefs window (which writes them on every edit)
// and the workers (which read them when a fetch starts).

#include "model/statefile.h"

#include <mutex>
#include <string>
#include <vector>

namespace kivo {

struct SettingsValues {
    std::string tmp = "/tmp/kivo/";
    std::string cmd = "/usr/bin/mpv {URL}";
    std::string ydl = "/usr/bin/youtube-dl -o {TARGET} {URL}";
    std::string edl = "/usr/bin/wget -O {TARGET} {URL}";
    bool use_ext_downloader = false; // mirrors the "Use ext. downloader" check box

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

    void setTmp(const std::string& v);
    void setCmd(const std::string& v);
    void setYdl(const std::string& v);
    void setEdl(const std::string& v);
    void setUseExtDownloader(bool v);

private:
    mutable std::mutex mutex_;
    SettingsValues values_;
};

// The "config" file: five lines, TMP, CMD, YDL, EDL, and "1"/"0" for the switch.
// Missing lines keep their defaults; the fifth checks the switch unless it is exactly "0".
SettingsValues ParseConfig(const std::vector<std::string>& lines);
std::string FormatConfig(const SettingsValues& values);

// Reads <config dir>/config into the store when it exists and can be read. A file that did
// not read whole (unreadable, a fifth line other than "0" or "1", more than five lines) is
// kept aside at the next save.
void LoadSettingsFromConfigFile();
// Writes the store to <config dir>/config, creating the folder.
StateWrite SaveSettingsToConfigFile();

} // namespace kivo
