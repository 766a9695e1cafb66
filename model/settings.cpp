/*
 * Keeps the current settings in one store behind a mutex and carries them to and from the config
 * file. Loading splits the file into lines, parses them and replaces the whole store; saving
 * writes the values it is handed and leaves the store alone, so a caller that wants both must also
 * call set. Loading, saving and UnreadConfigFile share one guard, which remembers whether the last
 * load took the file whole. The mutex covers the store, not that guard.
 */
#include "model/settings.h"

#include "model/play_format.h"
#include "model/statefile.h"

#include <QFile>
#include <QStandardPaths>

namespace kivo {

// Built on the first call, which the language makes safe between threads, and holding the defaults
// until something is set.
SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

// Copies all values under one lock, so they belong together. Two calls of the single getters may
// have a set between them.
SettingsValues SettingsStore::get() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void SettingsStore::set(const SettingsValues& values) {
    std::lock_guard lock(mutex_);
    values_ = values;
}

// Returned by value, as are the other strings: a reference would be read after the lock is gone,
// while a setter might be changing the text.
std::string SettingsStore::tmp() const {
    std::lock_guard lock(mutex_);
    return values_.tmp;
}

std::string SettingsStore::cmd() const {
    std::lock_guard lock(mutex_);
    return values_.cmd;
}

std::string SettingsStore::ydl() const {
    std::lock_guard lock(mutex_);
    return values_.ydl;
}

std::string SettingsStore::edl() const {
    std::lock_guard lock(mutex_);
    return values_.edl;
}

bool SettingsStore::useExtDownloader() const {
    std::lock_guard lock(mutex_);
    return values_.use_ext_downloader;
}

int SettingsStore::quality() const {
    std::lock_guard lock(mutex_);
    return values_.quality;
}

bool SettingsStore::soundOnly() const {
    std::lock_guard lock(mutex_);
    return values_.sound_only;
}

bool SettingsStore::suggestions() const {
    std::lock_guard lock(mutex_);
    return values_.suggestions;
}

// Each setter changes its one field under the lock. Doing the same with get and set would write
// back the other fields too, and could undo a change made in between.
void SettingsStore::setTmp(const std::string& v) {
    std::lock_guard lock(mutex_);
    values_.tmp = v;
}

void SettingsStore::setCmd(const std::string& v) {
    std::lock_guard lock(mutex_);
    values_.cmd = v;
}

void SettingsStore::setYdl(const std::string& v) {
    std::lock_guard lock(mutex_);
    values_.ydl = v;
}

void SettingsStore::setEdl(const std::string& v) {
    std::lock_guard lock(mutex_);
    values_.edl = v;
}

void SettingsStore::setUseExtDownloader(bool v) {
    std::lock_guard lock(mutex_);
    values_.use_ext_downloader = v;
}

void SettingsStore::setQuality(int v) {
    std::lock_guard lock(mutex_);
    values_.quality = v;
}

void SettingsStore::setSoundOnly(bool v) {
    std::lock_guard lock(mutex_);
    values_.sound_only = v;
}

void SettingsStore::setSuggestions(bool v) {
    std::lock_guard lock(mutex_);
    values_.suggestions = v;
}

bool ProgramOnPath(std::string_view name) {
    // The length is passed along because a string_view need not end in a zero byte.
    return !QStandardPaths::findExecutable(QString::fromUtf8(name.data(), qsizetype(name.size())))
                .isEmpty();
}

std::string DefaultDownloaderCommand(const ProgramFound& found) {
    // An empty found is tested first, as calling an empty std::function throws. With both programs
    // installed the first question already settles it for yt-dlp.
    const bool only_youtube_dl = found && !found("yt-dlp") && found("youtube-dl");
    return std::string(only_youtube_dl ? "youtube-dl" : "yt-dlp") + " -o {TARGET} {URL}";
}

SettingsValues ParseConfig(const std::vector<std::string>& lines, const ProgramFound& found) {
    SettingsValues v;
    // The order here is the order of the file's first four lines, and FormatConfig must write them
    // in the same order.
    std::string* fields[] = {&v.tmp, &v.cmd, &v.ydl, &v.edl};
    // A missing line keeps the default, but an empty one is taken as it is: an empty second line
    // leaves cmd empty.
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
        *fields[i] = lines[i];
    // Only a line that says nothing is replaced: a command a user kept stays theirs.
    if (lines.size() < 3 || lines[2].find_first_not_of(" \t") == std::string::npos)
        v.ydl = DefaultDownloaderCommand(found);
    if (lines.size() >= 5)
        v.use_ext_downloader = lines[4] != "0";
    if (lines.size() >= 6)
        v.quality = ParseQuality(lines[5]).value_or(0);
    if (lines.size() >= 7)
        v.sound_only = lines[6] == "1";
    if (lines.size() >= 8)
        v.suggestions = lines[7] != "0";
    return v;
}

std::string FormatConfig(const SettingsValues& v) {
    // A reader skips a byte-order mark that begins the file: a first value that begins with
    // one is written after one more.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    const std::string mark(v.tmp.starts_with(kMark) ? kMark : std::string_view());
    // Values are written as they stand; a line break would shift every later field.
    return mark + CodeLine(v.tmp) + "\n" + CodeLine(v.cmd) + "\n" + CodeLine(v.ydl) + "\n" +
           CodeLine(v.edl) + "\n" + (v.use_ext_downloader ? "1" : "0") + "\n" +
           QualityText(v.quality) + "\n" + (v.sound_only ? "1" : "0") + "\n" +
           (v.suggestions ? "1" : "0") + "\n";
}

namespace {

// One guard for the whole run, returned by reference so that a load can replace it with a fresh
// one.
StateFileGuard& ConfigGuard() {
    static StateFileGuard guard;
    return guard;
}

bool IsSwitch(const std::string& line) {
    return line == "0" || line == "1";
}

// Lines ParseConfig took as something they do not say.
bool ReadWhole(const std::vector<std::string>& lines) {
    // Each size test shields the index after it, so a short file, even one of no lines, counts as
    // whole. The first four lines may hold any text. For the quality only the presence of a value
    // matters, so one that parses to 0 passes.
    return lines.size() <= 8 && (lines.size() < 5 || IsSwitch(lines[4])) &&
           (lines.size() < 6 || ParseQuality(lines[5])) &&
           (lines.size() < 7 || IsSwitch(lines[6])) && (lines.size() < 8 || IsSwitch(lines[7]));
}

} // namespace

void LoadSettingsFromConfigFile() {
    const QString path = ConfigDir() + "config";
    ConfigGuard() = StateFileGuard(); // what an earlier read said no longer holds
    auto data = ReadWholeFile(path);
    std::vector<std::string> lines;
    // Three outcomes: read, there but unreadable, and missing. A missing file leaves the guard
    // unmarked.
    if (data) {
        lines = SplitLines(*data);
        if (!ReadWhole(lines))
            ConfigGuard().MarkUnread();
    } else if (QFile::exists(path)) {
        ConfigGuard().MarkUnread(false);
    }
    // Runs even when no lines were read, so the store then gets the defaults, with the downloader
    // command chosen by what is installed.
    SettingsStore::instance().set(ParseConfig(lines, ProgramOnPath));
}

std::optional<UnreadFile> UnreadConfigFile() {
    return ConfigGuard().Unread(ConfigDir() + "config");
}

StateWrite SaveSettingsToConfigFile(const SettingsValues& values) {
    // Without the folder nothing is written, and the caller gets a default StateWrite.
    if (!EnsureConfigDir())
        return {};
    return ConfigGuard().Write(ConfigDir() + "config", FormatConfig(values));
}

} // namespace kivo
