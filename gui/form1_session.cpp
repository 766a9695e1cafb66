// Restoring the tabs of the last run and saving them at shut-down.

#include "gui/buttontablist.h"
#include "gui/dialogs.h"
#include "gui/form1.h"
#include "model/custom_playlist.h"
#include "model/session_file.h"
#include "model/site.h"

#include <QTimer>

namespace kivo {

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!state_.pending_restore)
        return;
    state_.pending_restore = false;
    FormShow();
}

void TForm1::FormShow() {
    const SessionFileRead file = session_file_.Read();
    if (file.status == SessionFileRead::Unreadable) {
        dialogs().Message(this, "Cannot open session file.");
    } else if (file.status == SessionFileRead::Read) {
        const Session& session = file.session;
        if (session.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        // Every tab at once: one layout of the strip, not one for each tab.
        const int first = tabs_->count();
        QStringList captions = tabs_->Tabs();
        for (std::size_t i = 0; i < session.tabs.size(); ++i)
            captions << QStringLiteral("Loading...");
        state_.quiet_strip = true;
        tabs_->SetTabs(captions);
        state_.quiet_strip = false;
        AddRecords(true);
        int t = first;
        for (const SessionTab& tab : session.tabs) {
            if (tab.is_video) {
                StartVideoLoad(tab.address, t);
            } else {
                state_.records[t].search_text = QueryFromAddress(tab.address);
                StartSearchLoad(tab.address, t);
            }
            ++t;
        }
    }
    ShowCurrentTab();
    tabs_->ScrollTabsTo(0);
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
    if (hooks.Closed)
        hooks.Closed();
}

std::vector<SessionTab> TForm1::SessionTabs() const {
    std::vector<SessionTab> tabs;
    for (const TAB& t : state_.records)
        tabs.push_back({t.is_video, t.is_video ? t.video_code : t.list_url});
    return tabs;
}

void TForm1::SessionChanged() {
    // Not restarted by later changes: while the tabs keep changing, the file still follows
    // every two seconds.
    if (!session_timer_->isActive())
        session_timer_->start();
}

void TForm1::SetSessionSaveDelay(int ms) {
    session_timer_->setInterval(ms);
}

int TForm1::SessionSaveDelay() const {
    return session_timer_->interval();
}

void TForm1::SaveSession() {
    const SessionSave save = session_file_.Save(isMaximized(), SessionTabs());
    ReportKept(this, SessionFilePath(), save.kept_as);
    session_notice_.Saved(this, save.result == SessionSaveResult::Saved);
}

void TForm1::FormClose() {
    StopAll();
    session_timer_->stop();
    const SessionSave save = session_file_.Save(isMaximized(), SessionTabs());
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
