// Restoring the tabs of the last run and saving them at shut-down.

#include "gui/buttontablist.h"
#include "gui/dialogs.h"
#include "gui/form1.h"
#include "model/custom_playlist.h"

#include <QDateTime>

namespace kivo {

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!view_.pending_restore)
        return;
    view_.pending_restore = false;
    FormShow();
}

void TForm1::FormShow() {
    const SessionFileRead file = model_.ReadSessionFile();
    if (file.status == SessionFileRead::Unreadable) {
        dialogs().Message(this, "Cannot open session file.");
    } else if (file.status == SessionFileRead::Read) {
        if (file.session.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        model_.RestoreSession(file.session);
    }
    ShowCurrentTab();
    tabs_->ScrollTabsTo(0);
    subs_.Load();
    subs_.CountNew();
    // The feed is fresh enough for a while; a start within it sends nothing.
    if (subs_.RefreshDue(QDateTime::currentSecsSinceEpoch()))
        subs_.Refresh();
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
    if (hooks.Closed)
        hooks.Closed();
}

void TForm1::FormClose() {
    model_.StopAll();
    const SessionSave save = model_.SaveSession();
    ReportKept(this, SessionFilePath(), save.kept_as);
    if (save.result == SessionSaveResult::NoConfigDir) {
        dialogs().Message(this, "Cannot save session and playlist.");
        return;
    }
    session_notice_.Saved(this, save.result == SessionSaveResult::Saved);
    if (!hooks.SaveDefaultPlaylist)
        return;
    const StateWrite playlist = hooks.SaveDefaultPlaylist();
    ReportKept(this, CustomPlaylist::DefaultPath(), playlist.kept_as);
    if (!playlist.written)
        dialogs().Message(this, "Cannot save playlist.");
}

} // namespace kivo
