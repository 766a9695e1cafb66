/*
 * Builds the main window first and the thirteen side windows later, as one block, and connects
 * them through the main window's hooks. Hooks that record something go through the formN()
 * accessors, which build the block on demand. Hooks that only refresh a view do nothing until the
 * block exists, because side() ends by filling the new windows from form1. The first paint of
 * form1 queues that build, followed by a single report on the state files.
 */
#include "app/app_windows.h"

#include "gui/escape_closes.h"
#include "gui/save_notice.h"
#include "model/custom_playlist.h"
#include "model/layout.h"
#include "model/settings.h"
#include "model/site.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <initializer_list>

#include <utility>

namespace kivo {

namespace {

// Width and height are passed rather than corners, since QRect::right() is left + width - 1: a
// rectangle at left 10 with width 100 has right() 109.
QRect ToQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

Rect ToRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

// The side windows are handed pointers into form1, so form1 has to outlive them. AppWindows
// declares form1 before side_, and members are destroyed in reverse order, so the side windows go
// first.
SideWindows::SideWindows(TForm1& form1)
    : form4(&form1.model()), form8(&form1.model()), form9(&form1.model()), form10(&form1.model()),
      form11(&form1.model()), form13(&form1.subscriptions(), &form1.model()),
      form14(&form1.model()) {
    // The side windows stay above the main window and with it, and Escape closes each.
    form1.winId();
    for (QWidget* w :
         std::initializer_list<QWidget*>{&form2, &form3, &form4, &form5, &form6, &form7, &form8,
                                         &form9, &form10, &form11, &form12, &form13, &form14}) {
        // winId() forces the native window into being. Until then windowHandle() is null and there
        // is nothing to set a transient parent on; the same call on form1 above serves the
        // parent's side.
        w->winId();
        w->windowHandle()->setTransientParent(form1.windowHandle());
        CloseOnEscape(w);
    }
}

AppWindows::AppWindows(std::function<void()> closed) {
    // The main window's session restore reads the settings; the Prefs window comes later.
    LoadSettingsFromConfigFile();
    form1.installEventFilter(this);

    MainHooks& h = form1.hooks;
    h.AddGlobalHistory = [this](const std::string& title, const std::string& url, bool is_video) {
        form10().AddGlobalHistory(title, url, is_video);
    };
    h.AddClosedTab = [this](const std::string& title, const std::string& url, bool is_video,
                            int index) { form11().AddClosedTab(title, url, is_video, index); };
    h.ReopenClosedTab = [this](int row) { form11().ReopenClosedTab(row); };
    h.AddBookmark = [this](bm_entry entry) { form4().AddBookmark(std::move(entry)); };
    h.AddToPlaylist = [this](const std::string& code, const std::string& title) {
        form9().AddEntry(code, title);
    };
    // Windows not made yet are filled from the current tab when they are.
    h.RefillDescription = [this](const std::string& text) {
        if (side_)
            side_->form2.RefillDescription(text);
    };
    h.RefillList = [this](const TAB& tab) {
        if (side_)
            side_->form5.RefillList(tab);
    };
    h.SelectListLine = [this](int line) {
        if (side_)
            side_->form5.SelectLine(line);
    };
    h.RefillDownload = [this](const std::string& log) {
        if (side_)
            side_->form6.RefillDownload(log);
    };
    h.AppendDownloadChunk = [this](const std::string& chunk) {
        if (side_)
            side_->form6.AppendChunk(chunk);
    };
    h.ShowDownloadWindow = [this] { ShowWindow(form6()); };
    // The custom playlist is read with its window: it is saved only after it was read.
    h.SaveDefaultPlaylist = [this] {
        side();
        return custom_playlist().SaveDefault();
    };
    h.Closed = std::move(closed);
    h.ShowWindow = [this](SideWindow window) { ShowWindow(WindowFor(window)); };
    // The feed marks as seen what the global history holds.
    form1.subscriptions().watched = [this] {
        // Collected anew at each call, so history added since the last call counts. Entries are
        // not merged here: a video listed twice is returned twice.
        std::vector<std::string> videos;
        for (const ghevent& e : form10().history().entries())
            if (e.is_video)
                videos.push_back(VideoId(e.url));
        return videos;
    };
}

AppWindows::~AppWindows() = default;

SideWindows& AppWindows::side() {
    if (side_)
        return *side_;
    side_ = std::make_unique<SideWindows>(form1);
    side_->form5.CurrentTab = [this]() -> const TAB* {
        // A negative index means that no tab is current, which the list window gets as null.
        const int c = form1.CurrentTab();
        return c < 0 ? nullptr : &form1.model().tab(c);
    };
    side_->form5.OnOpenEntry = [this](int index) {
        // The selection moves only when the model did open the entry.
        if (form1.model().OpenPlaylistEntry(index) && form1.hooks.SelectListLine)
            form1.hooks.SelectListLine(index);
    };
    side_->form2.OnTime = [this](int seconds) { form1.PlayFrom(seconds); };
    // Has to come last: the refill hooks skip their work while side_ is null, and form5 needs its
    // callbacks in place.
    form1.RefillSideWindows();
    return *side_;
}

bool AppWindows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form1 && event->type() == QEvent::Paint) {
        // Removing the filter on the first paint makes the build and the report run once.
        form1.removeEventFilter(this);
        // After the paint has reached the screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Called on its own because ReportStateFiles() returns early when form1 is hidden,
                // and the side windows are to exist even then.
                side();
                ReportStateFiles();
            },
            Qt::QueuedConnection);
    }
    // False lets the paint go on to form1.
    return false;
}

void AppWindows::ReportStateFiles() {
    // A window closed meanwhile says nothing more.
    if (!form1.isVisible())
        return;
    std::vector<UnreadFile> files;
    // Takes an optional, so both the calls that may have nothing to report and the plain files of
    // the session loop can use it.
    const auto add = [&files](const std::optional<UnreadFile>& file) {
        if (file)
            files.push_back(*file);
    };
    add(UnreadConfigFile());
    for (const UnreadFile& file : form1.model().UnreadSessionFiles())
        add(file);
    add(form4().bookmarks().Unread());
    add(form10().history().Unread());
    add(custom_playlist().UnreadDefault());
    ReportUnreadFiles(&form1, files);
}

// The download window, form6, has no case here; it is shown through the ShowDownloadWindow hook. A
// value that matches no case falls through to the description window.
QWidget& AppWindows::WindowFor(SideWindow window) {
    switch (window) {
    case SideWindow::Description:
        return form2();
    case SideWindow::Prefs:
        return form3();
    case SideWindow::Bookmarks:
        return form4();
    case SideWindow::List:
        return form5();
    case SideWindow::About:
        return form7();
    case SideWindow::OpenLink:
        return form8();
    case SideWindow::CustomPlaylist:
        return form9();
    case SideWindow::History:
        return form10();
    case SideWindow::ClosedTabs:
        return form11();
    case SideWindow::Keys:
        return form12();
    case SideWindow::Subscriptions:
        return form13();
    case SideWindow::Comments:
        return form14();
    }
    return form2();
}

void AppWindows::ShowWindow(QWidget& w) {
    // A window the program never placed is left to the window manager, which puts a
    // transient window over its main window.
    if (w.testAttribute(Qt::WA_Moved) || w.isVisible()) {
        if (QScreen* screen = form1.screen()) {
            // The frame's geometry is used because move() places the frame's corner, not the
            // client area's. Only the position of the fitted rectangle is applied, so the window
            // keeps its size.
            const QRect place = ToQRect(
                FitOnScreen(ToRect(w.frameGeometry()), ToRect(screen->availableGeometry())));
            // move() marks a window as WA_Moved, so it is called only when the position really
            // changes.
            if (place.topLeft() != w.frameGeometry().topLeft())
                w.move(place.topLeft());
        }
    }
    // Showing comes first, since a hidden window can't be activated.
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace kivo
