// The side windows as the program wires them: each stays above the main window and opens
// whole on its screen.

#include "app/app_windows.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace kivo;

// Runs the program's real windows and checks how the side windows relate to the main one: when
// they are made, what they show, where they open and what Escape closes. init gives each test
// function, and each data row, a new AppWindows with its main window already exposed, and cleanup
// destroys it, so positions and focus do not carry over. The tests open windows through form1's
// hooks, the route the program itself uses, and then inspect the same window objects through the
// AppWindows accessors. Only the first-paint test replaces the app from init, because it needs a
// main window that has not been shown.
class TestWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;
    // Declared before app, so even plain member destruction, which runs in reverse order, takes
    // the windows down before the dialogs.
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;

private slots:
    // Made once and kept for the whole run, unlike the dialogs and windows, which are new for each
    // test.
    void initTestCase() { env = std::make_unique<test::TestEnv>(); }

    // A failed check here makes Qt Test skip the test function, so the tests can rely on an
    // exposed main window with a native handle to compare against.
    void init() {
        dialogs = std::make_unique<test::FakeDialogs>();
        app = std::make_unique<AppWindows>([] {});
        app->form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app->form1));
    }

    // Qt Test calls this after a failed test too. The windows go first, so the fake dialogs are
    // there for as long as any window could ask for one.
    void cleanup() {
        app.reset();
        dialogs.reset();
    }

    // The main window shows without waiting for the side windows: they are made right after
    // its first paint, and catch up with the tab it drew.
    void sideWindowsFollowTheFirstPaint() {
        // The app from init has already shown its main window. The new one is fully built before
        // the assignment destroys the old one, so for a moment both exist.
        app = std::make_unique<AppWindows>([] {});
        TForm1& form1 = app->form1;
        const int t = form1.model().NewTab(false, true);
        // A loaded watch page, made by hand.
        TAB& tab = const_cast<TAB&>(form1.model().tab(t));
        // These flags and the fields below stand in for a finished load, so no site is needed.
        // playlist_pos counts from zero: 1 selects "Second clip", which is why row 1 is expected
        // as current in the list window below.
        tab.is_video = tab.in_playlist = tab.done = true;
        tab.description = "About foxes";
        tab.playlist = {{"vid1", "Uploader", "First clip"}, {"vid2", "Uploader", "Second clip"}};
        tab.playlist_pos = 1;
        tab.download_log = "fox.mp4: 40%";
        // Drawn while there are no side windows to receive the tab's data. Whatever they hold
        // later must come from the catching up after they are made.
        form1.ShowCurrentTab();
        QVERIFY(!app->SideWindowsMade());

        // Records whether the side windows existed at the first paint. An event filter runs before
        // the widget handles the event, so the value describes the moment just before that paint.
        // made_at_first starts as true, so the later check cannot pass unless a paint really was
        // seen.
        struct Probe : QObject {
            AppWindows* app;
            int paints = 0;
            bool made_at_first = true;
            explicit Probe(AppWindows* a) : app(a) {}
            bool eventFilter(QObject*, QEvent* e) override {
                // The counter goes up on every paint, but only the first, when it was still 0,
                // takes the reading.
                if (e->type() == QEvent::Paint && paints++ == 0)
                    made_at_first = app->SideWindowsMade();
                // False lets the event go on to the window, which must still paint.
                return false;
            }
        } probe(app.get());
        // Installed before show, or the first paint could be missed.
        form1.installEventFilter(&probe);
        form1.show();
        // Waits by running the event loop, which delivers the paint and then lets the side windows
        // be made.
        QTRY_VERIFY(app->SideWindowsMade());
        QVERIFY(probe.paints > 0);
        QVERIFY(!probe.made_at_first);
        form1.removeEventFilter(&probe);

        QCOMPARE(app->form2().Memo1->toPlainText(), QString("About foxes"));
        QCOMPARE(app->form5().ListBox1->count(), 2);
        QCOMPARE(app->form5().ListBox1->currentRow(), 1);
        QCOMPARE(app->form6().Memo1->toPlainText(), QString("fox.mp4: 40%"));
    }

    void sideWindowsStayWithTheMainWindow_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("transient");
        QTest::newRow("Description") << int(SideWindow::Description) << true;
        QTest::newRow("Bookmarks") << int(SideWindow::Bookmarks) << true;
        QTest::newRow("List") << int(SideWindow::List) << true;
        QTest::newRow("About") << int(SideWindow::About) << true;
        QTest::newRow("Open YT link") << int(SideWindow::OpenLink) << true;
        QTest::newRow("Custom playlist") << int(SideWindow::CustomPlaylist) << true;
        QTest::newRow("History") << int(SideWindow::History) << true;
        QTest::newRow("Closed tabs") << int(SideWindow::ClosedTabs) << true;
        QTest::newRow("Keys and buttons") << int(SideWindow::Keys) << true;
        QTest::newRow("Prefs") << int(SideWindow::Prefs) << true;
    }
    void sideWindowsStayWithTheMainWindow() {
        QFETCH(int, window);
        QFETCH(bool, transient);
        QWidget& w = app->WindowFor(SideWindow(window));
        // Geometry is read before the hook runs, since showing may move the window.
        const QRect placed = w.frameGeometry();
        const QPoint before = w.pos();
        const QRect screen = app->form1.screen()->availableGeometry();
        app->form1.hooks.ShowWindow(SideWindow(window));
        QVERIFY(w.isVisible());
        QVERIFY(w.windowHandle());
        QCOMPARE(w.windowHandle()->transientParent() == app->form1.windowHandle(), transient);
        // Where the window's own code put it when it fits there, else whole on the screen.
        if (w.testAttribute(Qt::WA_Moved) && screen.contains(placed))
            QCOMPARE(w.pos(), before);
        // A window larger than the screen cannot lie whole inside it, so this is asked only when
        // both sides fit.
        if (w.width() <= screen.width() && w.height() <= screen.height())
            QVERIFY(screen.contains(w.frameGeometry()));
        // Open beside it: the main window stays.
        QVERIFY(app->form1.isVisible());
        w.close();
    }

    // Escape closes every side window, whichever of its controls has the focus (a find box or
    // an edit included), and never the main window.
    void escapeClosesSideWindows_data() {
        QTest::addColumn<int>("window");    // -1: Download
        QTest::addColumn<QString>("focus"); // the control given the focus; empty: the window
        struct Row {
            const char* name;
            int window;
            QStringList focuses;
        };
        // The focus names are object names, looked up with findChild below. Each name gives its
        // own test row, tagged for example "Prefs, CMD".
        const Row rows[] = {
            {"Description", int(SideWindow::Description), {"", "Memo1"}},
            {"Prefs", int(SideWindow::Prefs), {"", "CMD", "QUALITY", "Button3"}},
            {"Bookmarks", int(SideWindow::Bookmarks), {"", "Edit1", "ListBox1"}},
            {"List", int(SideWindow::List), {"", "Edit1", "ListBox1", "CheckBox1"}},
            {"Download", -1, {"", "Memo1"}},
            {"About", int(SideWindow::About), {"", "Memo1"}},
            {"Open YT link", int(SideWindow::OpenLink), {"", "Edit1"}},
            {"Custom playlist",
             int(SideWindow::CustomPlaylist),
             {"", "title", "Edit1", "ListBox1"}},
            {"History", int(SideWindow::History), {"", "Edit1", "ListBox1"}},
            {"Closed tabs", int(SideWindow::ClosedTabs), {"", "Edit1", "ListBox1"}},
            {"Subscriptions", int(SideWindow::Subscriptions), {"", "SubsFind", "SubsList"}},
            {"Comments", int(SideWindow::Comments), {"", "Thread"}},
            {"Keys and buttons", int(SideWindow::Keys), {"", "Memo1"}},
        };
        for (const Row& row : rows)
            for (const QString& focus : row.focuses)
                QTest::addRow("%s, %s", row.name,
                              qPrintable(focus.isEmpty() ? "the window" : focus))
                    << row.window << focus;
    }
    void escapeClosesSideWindows() {
        QFETCH(int, window);
        QFETCH(QString, focus);
        // The Download window has its own accessor and its own hook, so -1 selects both here and
        // just below.
        QWidget& w = window < 0 ? app->form6() : app->WindowFor(SideWindow(window));
        if (window < 0)
            app->form1.hooks.ShowDownloadWindow();
        else
            app->form1.hooks.ShowWindow(SideWindow(window));
        // Qt reports a focus widget only while one of the program's windows is active, so the
        // focus check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* target = &w;
        if (!focus.isEmpty()) {
            target = w.findChild<QWidget*>(focus);
            QVERIFY2(target && target->isVisibleTo(&w), qPrintable(focus));
            target->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(w.isHidden());
        QVERIFY(app->form1.isVisible());
    }

    void escapeLeavesTheMainWindowOpen() {
        app->form1.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app->form1));
        QTest::keyClick(&app->form1, Qt::Key_Escape);
        QVERIFY(app->form1.isVisible());
        // The search box, where typing goes.
        app->form1.search->setFocus();
        QTest::keyClick(app->form1.search, Qt::Key_Escape);
        QVERIFY(app->form1.isVisible());
    }

    void downloadWindowStaysWithTheMainWindow() {
        TForm6& w = app->form6();
        const QRect placed = w.frameGeometry();
        const QPoint before = w.pos();
        const QRect screen = app->form1.screen()->availableGeometry();
        app->form1.hooks.ShowDownloadWindow();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowHandle()->transientParent(), app->form1.windowHandle());
        // Where its own code put it when it fits there, else whole on the screen.
        QCOMPARE(before, QPoint(248, 142));
        // On an 800 by 600 screen starting at 0,0, a frame at 248,142 fits up to 552 wide and 458
        // high. A larger one has to be moved.
        if (screen.contains(placed))
            QCOMPARE(w.pos(), QPoint(248, 142));
        else
            QVERIFY(screen.contains(w.frameGeometry()));
    }

    // A window moved (partly) off the screen comes back whole when it is shown again.
    void shownWholeOnTheScreen() {
        const QRect screen = app->form1.screen()->availableGeometry();
        TForm9& playlist = app->form9();
        // right() is the last column inside the screen. With a width of 800 it is 799, so x
        // becomes 699 and just 101 columns of the window remain on the screen.
        playlist.move(screen.right() - 100, screen.bottom() - 50);
        app->form1.hooks.ShowWindow(SideWindow::CustomPlaylist);
        QVERIFY(playlist.isVisible());
        QVERIFY2(screen.contains(playlist.frameGeometry()),
                 qPrintable(QString("%1,%2").arg(playlist.x()).arg(playlist.y())));

        // Now entirely past the right edge. The window was not closed in between, so this also
        // covers asking for one that is already open.
        playlist.move(screen.right() + 400, screen.top() + 20);
        app->form1.hooks.ShowWindow(SideWindow::CustomPlaylist);
        QVERIFY(screen.contains(playlist.frameGeometry()));
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
