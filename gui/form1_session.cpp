// Restoring the tabs of the last run and saving them at shut-down.

#include "gui/buttontablist.h"
#include "gui/form1.h"

#include <QDateTime>
#include <QPushButton>
#include <QtGlobal>
#include <algorithm>

namespace kivo {

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!view_.pending_restore)
        return;
    view_.pending_restore = false;
    FormShow();
}

void TForm1::FormShow() {
    // Files that did not read whole are reported at the start together with the other state
    // files (UnreadSessionFiles), not here.
    const SessionFileRead file = model_.ReadSessionFile();
    if (file.status == SessionFileRead::Read) {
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

void TForm1::ScrollStripToCurrent() {
    const int current = model_.current();
    const QPushButton* button = tabs_->TabButton(current);
    if (button && button->isHidden())
        tabs_->ScrollTabsTo(std::min(current, tabs_->ScrollMax()));
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
    if (hooks.Closed)
        hooks.Closed();
}

void TForm1::FormClose() {
    model_.StopAll();
    // No message box here: it would hold the close, and a logout's SIGTERM with it, until
    // someone answered it.
    const SessionSave save = model_.SaveSession();
    if (save.result == SessionSaveResult::NoConfigDir) {
        qWarning("Cannot save session and playlist.");
        return;
    }
    if (save.result != SessionSaveResult::Saved)
        qWarning("Cannot save session.");
    if (hooks.SaveDefaultPlaylist && !hooks.SaveDefaultPlaylist().written)
        qWarning("Cannot save playlist.");
}

} // namespace kivo
