// The menu of a result row: what a click does, and the player, download, link, bookmark and
// custom playlist commands for that row's video.

#include "gui/form1.h"
#include "model/site.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace kivo {

// Pops up the commands for one result row and runs the one clicked. The popup does not block, so
// each entry carries its own copy of the row and the tab's id, and RunItemCommand looks the tab up
// again on the click. Opening, playing and downloading go through the tab found there; the link,
// bookmark and playlist commands need only the copied row.
void TForm1::ShowItemMenu(int slot, QPoint global_pos) {
    const int s = CurrentTab();
    if (s < 0 || !state_.records[s].done || slot >= state_.records[s].item_count)
        return;
    const TAB& tab = state_.records[s];
    // A copy, because a load finishing while the menu is open replaces the tab's items.
    const ytsrcblk item = tab.items[slot];
    const std::uint64_t id = tab.id;

    auto* menu = new QMenu(this);
    menu->setObjectName("ItemMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, ItemCommand> entries[] = {
        {"Open", ItemCommand::Open},
        {"Open in new tab", ItemCommand::OpenInNewTab},
        {"Play", ItemCommand::Play},
        {"Download", ItemCommand::Download},
        {"Copy link", ItemCommand::CopyLink},
        {"Bookmark", ItemCommand::Bookmark},
        {"Add to custom playlist", ItemCommand::AddToPlaylist},
    };
    for (const auto& [text, command] : entries) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this,
                [this, id, item, command = command] { RunItemCommand(id, item, command); });
        // One player and one download per tab, as with the buttons.
        if (command == ItemCommand::Play)
            action->setEnabled(!PlayerRunning(s));
        if (command == ItemCommand::Download)
            action->setEnabled(!DownloadRunning(s));
    }
    menu->popup(global_pos);
}

void TForm1::RunItemCommand(std::uint64_t tab_id, const ytsrcblk& item, ItemCommand command) {
    // Tabs may have moved since the menu opened, so the index comes from the id; a negative one
    // means the tab was closed, and even Copy link then does nothing.
    const int t = state_.IndexOf(tab_id);
    if (t < 0)
        return;
    const std::string& title = item.title;
    switch (command) {
    case ItemCommand::Open:
    case ItemCommand::OpenInNewTab:
        OpenItem(t, item, command == ItemCommand::OpenInNewTab);
        break;
    case ItemCommand::Play: {
        StartFailure failure;
        const PlayOutcome outcome =
            PlayVideo(state_.records[t], state_.processes, item.code, &failure);
        // The last argument is true only if this tab is still the current one and shows a video
        // page.
        ReportPlayOutcome(outcome, failure, t == CurrentTab() && state_.records[t].is_video);
        break;
    }
    case ItemCommand::Download:
        DownloadVideo(t, item.code, title);
        break;
    case ItemCommand::CopyLink:
        QGuiApplication::clipboard()->setText(QString::fromStdString(WatchURL(item.code)));
        break;
    case ItemCommand::Bookmark:
        if (hooks.AddBookmark)
            hooks.AddBookmark({item.code, title, true});
        break;
    case ItemCommand::AddToPlaylist:
        // The playlist gets the bare video id, while the bookmark above keeps the row's code as it
        // stands.
        if (hooks.AddToPlaylist)
            hooks.AddToPlaylist(VideoId(item.code), title);
        break;
    }
}

} // namespace kivo
