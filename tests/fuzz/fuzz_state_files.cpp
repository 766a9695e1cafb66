// The parsers of the state files (config, session and its extra file, history, bookmarks,
// closed tabs, custom playlist) over arbitrary file contents, and the grouping kept by their
// writers.

#include "fuzz_check.h"
#include "model/bookmarks.h"
#include "model/custom_playlist.h"
#include "model/global_history.h"
#include "model/page_list.h"
#include "model/session_extra.h"
#include "model/session_file.h"
#include "model/settings.h"
#include "model/statefile.h"

#include <string>
#include <vector>

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

// What the lines stand for: a leading byte-order mark is no text, and CR LF and a lone CR
// are line ends like a line feed.
std::string WithLineFeeds(std::string_view file) {
    if (file.substr(0, 3) == "\xEF\xBB\xBF")
        file.remove_prefix(3);
    std::string out;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\r')
            out += file[i];
        else if (!(i + 1 < file.size() && file[i + 1] == '\n'))
            out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = kivo::SplitLines(file);
    for (const std::string& line : lines)
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(kivo::CountLines(file) == lines.size());
    const std::string plain = WithLineFeeds(file);
    FUZZ_CHECK(JoinLines(lines) == plain || JoinLines(lines) == plain + '\n');

    // Each writer's output reads back into as many records as it was given.
    const kivo::SettingsValues config = kivo::ParseConfig(lines);
    const kivo::SettingsValues config_again =
        kivo::ParseConfig(kivo::SplitLines(kivo::FormatConfig(config)));
    FUZZ_CHECK(config_again.use_ext_downloader == config.use_ext_downloader);
    FUZZ_CHECK(config_again.tmp.size() >= config.tmp.size());

    const kivo::Session session = kivo::ParseSession(lines);
    const kivo::Session session_again =
        kivo::ParseSession(kivo::SplitLines(kivo::FormatSession(session.maximized, session.tabs)));
    FUZZ_CHECK(session_again.maximized == session.maximized);
    FUZZ_CHECK(session_again.tabs.size() == session.tabs.size());

    // The extra file reads back as it was read, whatever its addresses hold.
    if (const auto extra = kivo::ParseSessionExtra(lines)) {
        const auto again =
            kivo::ParseSessionExtra(kivo::SplitLines(kivo::FormatSessionExtra(*extra)));
        FUZZ_CHECK(again && *again == *extra);
    }

    const auto history = kivo::ParsePageList<kivo::ghevent>(lines);
    FUZZ_CHECK(history.size() == lines.size() / 3);
    const auto history_again =
        kivo::ParsePageList<kivo::ghevent>(kivo::SplitLines(kivo::FormatPageList(history)));
    FUZZ_CHECK(history_again.size() == history.size());
    // A title read once (escaped ones decoded) reads the same once written again.
    for (std::size_t i = 0; i < history.size(); ++i)
        FUZZ_CHECK(history_again[i].title == history[i].title);
    const auto bookmarks = kivo::ParsePageList<kivo::bm_entry>(lines);
    FUZZ_CHECK(
        kivo::ParsePageList<kivo::bm_entry>(kivo::SplitLines(kivo::FormatPageList(bookmarks)))
            .size() == bookmarks.size());

    const auto playlist = kivo::ParsePlaylist(file);
    FUZZ_CHECK(playlist.has_value() == (!lines.empty() && lines[0] == kivo::kPlaylistHeader));
    if (playlist) {
        const auto again = kivo::ParsePlaylist(kivo::FormatPlaylist(*playlist));
        FUZZ_CHECK(again && again->size() == playlist->size());
        for (std::size_t i = 0; i < playlist->size(); ++i)
            FUZZ_CHECK((*again)[i].title == (*playlist)[i].title);
    }
    return 0;
}
