// What the program remembers (session, playlist, history, bookmarks, closed tabs), driven
// through the real windows and their wiring with pages from the local fixture site.

#include "app/app_windows.h"
#include "gui/buttontablist.h"
#include "model/custom_playlist.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/list_rows.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace kivo;

namespace {

QByteArray ListingPage(const QByteArray& title) {
    return "<html><head><title>" + title +
           "</title></head><body><ol class=\"item-section\"></ol></body></html>";
}

QByteArray WatchPage(const QByteArray& title) {
    return "<html><head><title>" + title +
           " - YouTube</title></head><body><span id=\"eow-title\" class=\"t\">" + title +
           "</span></body></html>";
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString StateFile(const char* name) {
    auto data = ReadWholeFile(ConfigDir() + name);
    return data ? Q(*data) : QString("<unreadable>");
}

} // namespace

class TestAppFlows : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    SettingsValues settings;
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;
    int closedCalls = 0;

    TForm1& main() { return app->form1; }
    const TAB& rec(int tab) { return main().model().tab(static_cast<std::size_t>(tab)); }
    int tabCount() { return main().tabs().count(); }

    void startApp() {
        app = std::make_unique<AppWindows>([this] { ++closedCalls; });
        main().show();
        QVERIFY(activateMain());
    }

    bool activateMain() {
        main().activateWindow();
        // Not qWaitForWindowActive: a window counts as active while one of the side windows,
        // its transient children, has the focus.
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &main(); });
    }

    bool waitLoaded(int tab) {
        return QTest::qWaitFor(
            [&] {
                const auto& r = main().model().tabs();
                return tab < int(r.size()) && r[tab].done && r[tab].captioned;
            },
            10000);
    }

    // A key as the user types it: it goes to whichever control of the window has the focus.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QVERIFY(activateMain());
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &main(), key, modifiers);
    }

    // "+" and a search typed into the new tab's search box.
    int searchInNewTab(const QString& text) {
        if (!activateMain())
            return -1;
        QTest::mouseClick(main().newbtn, Qt::LeftButton);
        int t = main().CurrentTab();
        if (!main().search->isVisible())
            return -1;
        QTest::keyClicks(main().search, text);
        QTest::keyClick(main().search, Qt::Key_Return);
        return t;
    }

    // Enter in the Open YT link window. The window takes bare codes of the site's eleven
    // characters only: a code of these pages goes in as its watch address.
    int openLink(const QString& text) {
        QTest::mouseClick(main().Button27, Qt::LeftButton);
        auto* edit = app->form8().findChild<QLineEdit*>("Edit1");
        edit->setText(text.contains('/') ? text : Q(WatchURL(text.toStdString())));
        QTest::keyClick(edit, Qt::Key_Return);
        return main().CurrentTab();
    }

    static void doubleClickRow(QListWidget* list, int row) {
        // What a real double click delivers: QTest's own sends only the second press.
        const QPoint p = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, p);
    }

    QListWidget* listOf(QWidget* window) { return window->findChild<QListWidget*>("ListBox1"); }

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        settings = SettingsStore::instance().get();
        site.setBody("/results?q=cats", ListingPage("Cats"));
        // Held by the tests that need them still loading.
        site.setBody("/results?q=slow", ListingPage("Slow"));
        site.setBody("/results?q=stall", ListingPage("Stall"));
        site.setBody("/results?q=later", ListingPage("Later"));
        site.setStatus("/results?q=missing", 404);
        site.setBody("/watch?v=vid1", WatchPage("Video one"));
        site.setBody("/watch?v=vid1&list=PL1", WatchPage("Video one"));
        site.setBody("/watch?v=quick", WatchPage("Quick"));
        site.setBody("/watch?v=vid2&list=PL1&index=2", WatchPage("Video two"));
    }

    void init() {
        // Every run starts from a fresh configuration directory holding only the test's config,
        // so the Prefs window loads the temporary cache directory.
        QFile::remove(ConfigDir().chopped(1));
        QDir(ConfigDir()).removeRecursively();
        QVERIFY(EnsureConfigDir());
        QVERIFY(WriteFileAtomically(ConfigDir() + "config", FormatConfig(settings)));
        dialogs = std::make_unique<test::FakeDialogs>();
        closedCalls = 0;
    }

    void cleanup() {
        app.reset();
        dialogs.reset();
        custom_playlist() = CustomPlaylist();
    }

    // What the close could not save goes to stderr: a message box would hold the close.
    void closeSavesOrReports_data() {
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<bool>("noConfigDir");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("sessionSaved");
        QTest::addColumn<bool>("playlistSaved");
        QTest::newRow("both saved") << QStringList{} << false << QStringList{} << true << true;
        QTest::newRow("session blocked") << QStringList{"session"} << false
                                         << QStringList{"Cannot save session."} << false << true;
        QTest::newRow("playlist blocked") << QStringList{"playlist"} << false
                                          << QStringList{"Cannot save playlist."} << true << false;
        QTest::newRow("both blocked")
            << QStringList{"session", "playlist"} << false
            << QStringList{"Cannot save session.", "Cannot save playlist."} << false << false;
        QTest::newRow("no configuration directory")
            << QStringList{} << true << QStringList{"Cannot save session and playlist."} << false
            << false;
    }
    void closeSavesOrReports() {
        QFETCH(QStringList, blocked);
        QFETCH(bool, noConfigDir);
        QFETCH(QStringList, warnings);
        QFETCH(bool, sessionSaved);
        QFETCH(bool, playlistSaved);

        startApp();
        int t = openLink("vid1");
        QVERIFY(waitLoaded(t));
        QVERIFY(main().Button29->isEnabled());
        QTest::mouseClick(main().Button29, Qt::LeftButton); // "P+"
        QCOMPARE(custom_playlist().entries().size(), std::size_t(1));

        // The history of the page is written on a thread of its own; it must not be writing
        // into the folder while the test takes it away.
        app->form10().FlushHistory();
        // A directory in the place of a file cannot be replaced by it, not even by root.
        for (const QString& name : blocked)
            QVERIFY(QDir().mkpath(ConfigDir() + name));
        if (noConfigDir) {
            QVERIFY(QDir(ConfigDir()).removeRecursively());
            QVERIFY(test::WriteBytes(ConfigDir().chopped(1), "in the way"));
        }

        const QStringList before = dialogs->messages;
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QTest::failOnWarning(QRegularExpression("^Cannot save"));
        QVERIFY(main().close());
        QCOMPARE(dialogs->messages, before);
        QCOMPARE(closedCalls, 1);
        if (noConfigDir) {
            QCOMPARE(test::ReadBytes(ConfigDir().chopped(1)), QByteArray("in the way"));
            return;
        }
        QCOMPARE(QFileInfo(ConfigDir() + "session").isFile(), sessionSaved);
        QCOMPARE(QFileInfo(ConfigDir() + "playlist").isFile(), playlistSaved);
        if (sessionSaved)
            QCOMPARE(StateFile("session"), QString("0\n1\nvid1\n"));
        if (playlistSaved)
            QCOMPARE(StateFile("playlist"), QString("; KIVO playlist\nVideo one\nvid1\n"));
    }

    // Said once the side windows have read their files, with where it will be kept.
    void unopenableSessionRestoresNothing() {
        QVERIFY(QDir().mkpath(ConfigDir() + "session"));
        startApp();
        QTRY_COMPARE(dialogs->messages.size(), 1);
        const std::vector<UnreadFile> unread = main().model().UnreadSessionFiles();
        QCOMPARE(unread.size(), std::size_t(1));
        QCOMPARE(dialogs->messages.first(), "Could not open " + ConfigDir() +
                                                "session; it will be kept as " + unread[0].kept_as +
                                                " before that file is written again.");
        QCOMPARE(tabCount(), 0);
        QVERIFY(!main().search->isVisible());
    }

    void historyInFinishOrder() {
        startApp();
        site.resetCounts();
        site.hold("/results?q=later");
        int later = searchInNewTab("later");
        QVERIFY(later >= 0);
        int failed = searchInNewTab("missing");
        int quick = openLink("quick");
        QVERIFY(waitLoaded(quick));
        QVERIFY(waitLoaded(failed));
        QVERIFY2(!rec(later).done, "the held listing must finish last");
        site.release("/results?q=later");
        QVERIFY(waitLoaded(later));
        QCOMPARE(site.requestCount("/results?q=later"), 1);

        QTest::mouseClick(main().Button32, Qt::LeftButton); // "H"
        QVERIFY(app->form10().isVisible());
        QListWidget* list = listOf(&app->form10());
        // Newest first; a video is listed by its video title, a listing by its page title.
        QCOMPARE(test::RowsWithoutTimes(list), (QStringList{"[S] Later", "[V] Quick"}));
        app->form10().FlushHistory();
        QCOMPARE(StateFile("history"),
                 "1\nQuick\nquick\n0\nLater\n" + Q(SearchURL("later")) + "\n");

        // A listing reopened from the history gets its search text back.
        doubleClickRow(list, 0);
        int reopened = main().CurrentTab();
        QCOMPARE(reopened, tabCount() - 1);
        QCOMPARE(reopened, 3);
        QCOMPARE(rec(reopened).list_url, SearchURL("later"));
        QCOMPARE(rec(reopened).search_text, std::string("later"));
        QCOMPARE(main().tabs().caption(reopened), QString("Loading..."));
        QVERIFY(waitLoaded(reopened));
        QCOMPARE(main().search->text(), QString("later"));
        // Loading the same page again moves its entry instead of adding one.
        QCOMPARE(test::RowsWithoutTimes(list), (QStringList{"[S] Later", "[V] Quick"}));

        doubleClickRow(list, 1);
        int video = main().CurrentTab();
        QCOMPARE(video, 4);
        QCOMPARE(rec(video).video_code, std::string("quick"));
        QVERIFY(rec(video).is_video);
        QVERIFY(waitLoaded(video));
        QCOMPARE(test::RowsWithoutTimes(list), (QStringList{"[V] Quick", "[S] Later"}));
        QVERIFY(dialogs->messages.isEmpty());
    }

    void bookmarksFromTheMainWindow() {
        startApp();
        int plain = openLink("vid1");
        QVERIFY(waitLoaded(plain));
        QTest::mouseClick(main().Button15, Qt::LeftButton); // "B+"
        int listed = openLink(Q(SiteOrigin()) + "/watch?v=vid1&list=PL1");
        QVERIFY(waitLoaded(listed));
        QTest::mouseClick(main().Button15, Qt::LeftButton);

        int cats = searchInNewTab("cats");
        QVERIFY(waitLoaded(cats));
        QCOMPARE(rec(cats).search_text, std::string("cats"));
        QTest::mouseClick(main().Button15, Qt::LeftButton);

        // A tab that is still loading cannot be bookmarked.
        site.hold("/results?q=slow");
        int slow = searchInNewTab("slow");
        QVERIFY(!main().Button15->isEnabled());
        QTest::mouseClick(main().Button15, Qt::LeftButton);

        QTest::mouseClick(main().Button16, Qt::LeftButton); // "B"
        QVERIFY(app->form4().isVisible());
        QListWidget* list = listOf(&app->form4());
        // Videos are bookmarked under the page title, not the video title.
        QCOMPARE(test::Rows(list),
                 (QStringList{"[V] Video one - YouTube", "[P] Video one - YouTube", "[S] Cats"}));
        QCOMPARE(StateFile("bookmarks"), "1\nVideo one - YouTube\nvid1\n"
                                         "1\nVideo one - YouTube\nvid1&list=PL1\n"
                                         "0\nCats\n" +
                                             Q(SearchURL("cats")) + "\n");
        site.release("/results?q=slow");
        QVERIFY(waitLoaded(slow));

        doubleClickRow(list, 2);
        int opened = main().CurrentTab();
        QCOMPARE(opened, tabCount() - 1);
        QCOMPARE(rec(opened).list_url, SearchURL("cats"));
        QVERIFY(!rec(opened).is_video);
        QVERIFY(waitLoaded(opened));
        QCOMPARE(main().tabs().caption(opened), QString("Cats"));
        QVERIFY(main().search->isVisible());
        QCOMPARE(main().search->text(), QString());
        QCOMPARE(rec(opened).search_text, std::string());

        doubleClickRow(list, 1);
        QCOMPARE(rec(main().CurrentTab()).video_code, std::string("vid1&list=PL1"));
        QVERIFY(rec(main().CurrentTab()).in_playlist);
        QCOMPARE(list->count(), 3);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void closedTabsFromTheMainWindow() {
        startApp();
        QListWidget* list = listOf(&app->form11());

        // A blank, a loading and a failed tab leave nothing to reopen.
        QTest::mouseClick(main().newbtn, Qt::LeftButton);
        QTest::mouseClick(main().tabs().CloseButton(0), Qt::LeftButton);
        QCOMPARE(tabCount(), 0);
        site.hold("/results?q=stall");
        auto release = qScopeGuard([this] { site.release("/results?q=stall"); });
        int loading = searchInNewTab("stall");
        QVERIFY(!rec(loading).done);
        pressKey(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(tabCount(), 0);
        int failed = searchInNewTab("missing");
        QVERIFY(waitLoaded(failed));
        QVERIFY(rec(failed).failed);
        QTest::mouseClick(main().tabs().CloseButton(failed), Qt::LeftButton);
        QCOMPARE(tabCount(), 0);
        QCOMPARE(app->form11().closedTabs().count(), 0);
        QCOMPARE(list->count(), 0);

        int cats = searchInNewTab("cats");
        QVERIFY(waitLoaded(cats));
        QTest::mouseClick(main().tabs().CloseButton(cats), Qt::LeftButton);
        int video = openLink("vid1&list=PL1");
        QVERIFY(waitLoaded(video));
        QVERIFY(activateMain());
        pressKey(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(tabCount(), 0);
        QCOMPARE(test::Rows(list), (QStringList{"[P] Video one", "[S] Cats"}));

        // The same page closed again is one entry, moved to the top.
        cats = searchInNewTab("cats");
        QVERIFY(waitLoaded(cats));
        pressKey(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(test::Rows(list), (QStringList{"[S] Cats", "[P] Video one"}));

        // Ctrl+Z reopens newest first and forgets what it reopened.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tabCount(), 1);
        QCOMPARE(main().CurrentTab(), 0);
        QCOMPARE(rec(0).list_url, SearchURL("cats"));
        QCOMPARE(rec(0).search_text, std::string("cats"));
        QCOMPARE(test::Rows(list), QStringList{"[P] Video one"});
        // The video was closed as the first tab: it goes back there.
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tabCount(), 2);
        QCOMPARE(main().CurrentTab(), 0);
        QCOMPARE(rec(0).video_code, std::string("vid1&list=PL1"));
        QVERIFY(rec(0).in_playlist);
        QCOMPARE(rec(1).list_url, SearchURL("cats"));
        QCOMPARE(list->count(), 0);
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tabCount(), 2);

        QVERIFY(waitLoaded(0));
        QVERIFY(waitLoaded(1));
        QCOMPARE(main().tabs().caption(0), QString("Video one"));
        QCOMPARE(main().tabs().caption(1), QString("Cats"));
        QCOMPARE(main().Edit1->text(), QString("Video one"));
    }

    // A reopened tab goes back to where it was, or to the end when fewer tabs are left.
    void reopenedTabGoesBackToItsPlace() {
        startApp();
        const int cats = searchInNewTab("cats");
        QVERIFY(waitLoaded(cats));
        QVERIFY(waitLoaded(openLink("vid1")));
        QVERIFY(waitLoaded(openLink("quick")));
        QVERIFY(activateMain());
        QTest::mouseClick(main().tabs().CloseButton(1), Qt::LeftButton);
        QCOMPARE(tabCount(), 2);
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tabCount(), 3);
        QCOMPARE(main().CurrentTab(), 1);
        QCOMPARE(main().tabs().TabIndex(), 1);
        QCOMPARE(rec(1).video_code, std::string("vid1"));
        QCOMPARE(rec(2).video_code, std::string("quick"));
        QVERIFY(waitLoaded(1));
        QCOMPARE(main().tabs().caption(0), QString("Cats"));
        QCOMPARE(main().tabs().caption(1), QString("Video one"));
        QCOMPARE(main().tabs().caption(2), QString("Quick"));

        // Closed as the third tab and reopened from the Closed tabs window with one tab left.
        QTest::mouseClick(main().tabs().CloseButton(2), Qt::LeftButton);
        QTest::mouseClick(main().tabs().CloseButton(0), Qt::LeftButton);
        QCOMPARE(tabCount(), 1);
        QTest::mouseClick(main().Button33, Qt::LeftButton); // "XT"
        QListWidget* list = listOf(&app->form11());
        QCOMPARE(test::Rows(list), (QStringList{"[S] Cats", "[V] Quick"}));
        doubleClickRow(list, 1);
        QCOMPARE(tabCount(), 2);
        QCOMPARE(main().CurrentTab(), 1);
        QCOMPARE(rec(1).video_code, std::string("quick"));
        QCOMPARE(rec(0).video_code, std::string("vid1"));
    }

    void openLinkWindowOpensTabs() {
        startApp();
        QTest::mouseClick(main().Button27, Qt::LeftButton); // "W"
        QVERIFY(app->form8().isVisible());
        auto* edit = app->form8().findChild<QLineEdit*>("Edit1");
        const QString address = Q(SiteOrigin()) + "/watch?v=vid2&list=PL1&index=2";
        edit->setText(address);
        site.resetCounts();

        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!app->form8().isVisible());
        QCOMPARE(tabCount(), 1);
        QCOMPARE(main().CurrentTab(), 0);
        QCOMPARE(main().tabs().caption(0), QString("Loading..."));
        QCOMPARE(rec(0).video_code, std::string("vid2&list=PL1&index=2"));
        QVERIFY(waitLoaded(0));
        // The whole watch address is fetched, with its list, and nothing else.
        QCOMPARE(site.requestCount("/watch?v=vid2&list=PL1&index=2"), 1);
        QCOMPARE(site.totalRequests(), 1);
        QVERIFY(rec(0).in_playlist);
        QCOMPARE(main().Edit2->text(), address);
        QCOMPARE(main().tabs().caption(0), QString("Video two"));

        // W again: the last link is still there.
        QTest::mouseClick(main().Button27, Qt::LeftButton);
        QVERIFY(app->form8().isVisible());
        QCOMPARE(edit->text(), address);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(tabCount(), 2);
        QCOMPARE(main().CurrentTab(), 1);
        QCOMPARE(rec(1).video_code, std::string("vid2&list=PL1&index=2"));
        QVERIFY(waitLoaded(1));
        QCOMPARE(main().tabs().caption(1), QString("Video two"));
        QCOMPARE(edit->text(), address);
        QVERIFY(!app->form8().isVisible());
    }

    // Text that names nothing KIVO can load opens no tab: the window stays and says why.
    void unreadableLinkOpensNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "hello world";
        QTest::newRow("another site") << "https://example.com/watch?v=vid1";
    }
    void unreadableLinkOpensNothing() {
        QFETCH(QString, text);
        startApp();
        QTest::mouseClick(main().Button27, Qt::LeftButton);
        auto* edit = app->form8().findChild<QLineEdit*>("Edit1");
        edit->setText(text);
        site.resetCounts();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(tabCount(), 0);
        QVERIFY(app->form8().isVisible());
        QVERIFY(app->form8().findChild<QLabel*>("Label2")->isVisible());
        QTest::qWait(100); // a load would have asked by now
        QCOMPARE(site.totalRequests(), 0);
        QCOMPARE(app->form10().history().count(), 0);
        QVERIFY(dialogs->messages.isEmpty());
    }
};

QTEST_MAIN(TestAppFlows)
#include "test_app_flows.moc"
