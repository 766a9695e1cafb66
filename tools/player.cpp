#include "tools/player.h"

#include "core/dialogs.h"
#include "core/site.h"
#include "core/tab_state.h"
#include "tools/command_line.h"
#include "tools/process_table.h"
#include "tools/settings.h"

#include <QProcess>

namespace kivo {

std::optional<PreparedCommand> PrepareCommand(const std::string& command_template,
                                              const std::vector<std::string>& urls) {
    std::vector<std::string> words = ExpandUrls(SplitCommandLine(command_template), urls);
    if (words.empty())
        return std::nullopt;
    std::string program = ResolveProgram(words.front());
    if (program.empty())
        return std::nullopt;
    PreparedCommand command;
    command.program = QString::fromStdString(program);
    for (std::size_t i = 1; i < words.size(); ++i)
        command.arguments << QString::fromStdString(words[i]);
    return command;
}

bool StartPlayer(QProcess& proc, const std::vector<std::string>& urls, QWidget* parent) {
    auto command = PrepareCommand(SettingsStore::instance().cmd(), urls);
    if (command) {
        proc.start(command->program, command->arguments);
        if (proc.waitForStarted())
            return true;
    }
    dialogs().Message(parent, "Could not start external player.");
    return false;
}

std::vector<std::string> PlayUrls(const TAB& tab) {
    return {WatchURL(tab.video_code)};
}

namespace {

std::optional<std::vector<std::string>> PlaylistUrlsFrom(const TAB& tab, std::size_t first) {
    std::vector<std::string> urls;
    for (std::size_t i = first; i < tab.playlist.size(); ++i)
        urls.push_back(WatchURL(VideoId(tab.playlist[i].code)));
    return urls;
}

PlayOutcome PlayList(TAB& tab, ProcessTable& table, const std::vector<std::string>& urls,
                     QWidget* parent) {
    int index = table.AcquireProcess(false, tab.id);
    tab.player_proc = index;
    bool ok = StartPlayer(*table.Process(index), urls, parent);
    tab.player_started = true;
    return ok ? PlayOutcome::Started : PlayOutcome::StartFailed;
}

} // namespace

std::optional<std::vector<std::string>> PlayAllUrls(const TAB& tab) {
    if (!tab.in_playlist)
        return std::nullopt;
    return PlaylistUrlsFrom(tab, 0);
}

std::optional<std::vector<std::string>> PlayAllFromThisVideoUrls(const TAB& tab) {
    if (!tab.in_playlist)
        return std::nullopt;
    const std::string current = VideoId(tab.video_code);
    for (std::size_t i = 0; i < tab.playlist.size(); ++i)
        if (VideoId(tab.playlist[i].code) == current)
            return PlaylistUrlsFrom(tab, i);
    return std::nullopt;
}

PlayOutcome Play(TAB& tab, ProcessTable& table, QWidget* parent) {
    return PlayList(tab, table, PlayUrls(tab), parent);
}

PlayOutcome PlayAll(TAB& tab, ProcessTable& table, QWidget* parent) {
    auto urls = PlayAllUrls(tab);
    return urls ? PlayList(tab, table, *urls, parent) : PlayOutcome::NothingDone;
}

PlayOutcome PlayAllFromThisVideo(TAB& tab, ProcessTable& table, QWidget* parent) {
    auto urls = PlayAllFromThisVideoUrls(tab);
    return urls ? PlayList(tab, table, *urls, parent) : PlayOutcome::NothingDone;
}

void Stop(const TAB& tab, ProcessTable& table) {
    if (PlayerRunning(table, tab))
        table.Terminate(tab.player_proc);
}

WatcherActions PlayerWatcherStep(std::span<TAB> tabs, const ProcessTable& table, int current,
                                 bool play_enabled, bool download_enabled) {
    WatcherActions actions;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        TAB& t = tabs[i];
        if (!t.is_video)
            continue;
        bool is_current = static_cast<int>(i) == current;
        if (t.player_started && !PlayerRunning(table, t)) {
            t.player_started = false;
            if (is_current && !play_enabled)
                actions.restore_play_buttons = true;
        }
        if (is_current && !DownloadRunning(table, t) && !download_enabled)
            actions.enable_download = true;
    }
    return actions;
}

} // namespace kivo
