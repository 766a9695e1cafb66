// Restoring the tabs of the last run and the window's place, and saving them at shut-down.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "model/layout.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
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
        if (file.session.extra && file.session.extra->place)
            RestorePlace(*file.session.extra->place);
        if (file.session.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        model_.RestoreSession(file.session);
    }
    ShowCurrentTab();
    tabs_->ScrollTabsTo(0);
    ScrollStripToCurrent();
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

std::optional<Rect> TForm1::NormalPlace() const {
    // While maximized, the place it had before and goes back to.
    const QRect r = normalGeometry();
    if (!r.isValid())
        return std::nullopt;
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

void TForm1::RestorePlace(const Rect& place) {
    // Whole on the screen it was on, or on this window's screen when that one is gone; with
    // its frame, where the frame is known by now.
    const QRect saved(place.left, place.top, place.width, place.height);
    QScreen* screen = QGuiApplication::screenAt(saved.center());
    if (!screen)
        screen = this->screen();
    Rect fitted = place;
    if (screen) {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const QRect area = screen->availableGeometry().marginsRemoved(frame);
        fitted.width = std::min(fitted.width, area.width());
        fitted.height = std::min(fitted.height, area.height());
        fitted = FitOnScreen(fitted, {area.x(), area.y(), area.width(), area.height()});
    }
    setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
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
