// The main window restores the tabs of the last run and writes them back at close.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace kivo;

namespace {

// Loaded and drawn: the buttons show what the page allows.
bool Loaded(const TabModel& model, int tab) {
    return QTest::qWaitFor([&] { return model.tab(tab).done && model.tab(tab).captioned; });
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        site.setDelay("/results?q=a+b%21", 2000);
        for (const char* query : {"cats", "dogs", "birds"})
            site.setBody(QString("/results?q=") + query,
                         "<html><head><title>" + QByteArray(query) +
                             "</title></head><body><ol class=\"item-section\"></ol></body></html>");
        site.setBody("/watch?v=vid1",
                     "<html><head><title>Clip - YouTube</title></head><body>"
                     "<span id=\"eow-title\" class=\"t\">Clip</span></body></html>");
        QVERIFY(EnsureConfigDir());
    }

    void init() {
        QFile::remove(SessionFilePath());
        QFile::remove(SessionExtraFilePath());
    }

    void restoresPairsAndWritesThemBack() {
        test::FakeDialogs dialogs;
        std::string listing = SiteOrigin() + "/results?q=a+b%21";
        std::string session = "1\n0\n" + listing + "\n1\nabc&list=PL1\n0\n\n1\n";
        QVERIFY(WriteFileAtomically(ConfigDir() + "session", session));

        TForm1 form;
        form.show();
        QCOMPARE(form.tabs().count(), 2);
        QCOMPARE(form.tabs().TabIndex(), 0);
        QVERIFY(form.isMaximized() || form.windowState() & Qt::WindowMaximized);
        // The last kind line has no address: the file did not read whole. Where it will be kept
        // is known before anything is written.
        const std::vector<UnreadFile> unread = form.model().UnreadSessionFiles();
        QCOMPARE(unread.size(), std::size_t(1));
        QCOMPARE(unread[0].path, SessionFilePath());
        QVERIFY(unread[0].opened && !unread[0].moved);
        QCOMPARE(form.model().tab(0).search_text, std::string("a b!"));
        QCOMPARE(form.model().tab(0).list_url, listing);
        QCOMPARE(form.model().tab(1).video_code, std::string("abc&list=PL1"));
        QCOMPARE(form.tabs().caption(0), QString("Loading..."));

        // Closing while the listing still loads writes its address all the same.
        form.model().NewTab(false, true);
        form.FormClose();
        auto written = ReadWholeFile(ConfigDir() + "session");
        QVERIFY(written.has_value());
        std::vector<std::string> lines = SplitLines(*written);
        QCOMPARE(lines.size(), std::size_t(7));
        QCOMPARE(lines[1], std::string("0"));
        QCOMPARE(lines[2], listing);
        QCOMPARE(lines[3], std::string("1"));
        QCOMPARE(lines[4], std::string("abc&list=PL1"));
        QCOMPARE(lines[5], std::string("0"));
        QCOMPARE(lines[6], std::string(""));
        // It was kept where it was said it would be, and the close said nothing.
        const QStringList aside = QDir(ConfigDir()).entryList({"session.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(ConfigDir() + aside.first(), unread[0].kept_as);
        QCOMPARE(test::ReadBytes(unread[0].kept_as), QByteArray::fromStdString(session));
        QCOMPARE(form.model().UnreadSessionFiles(),
                 (std::vector<UnreadFile>{{SessionFilePath(), unread[0].kept_as, true, true}}));
        QCOMPARE(dialogs.messages, QStringList{});
        QVERIFY(QFile::remove(ConfigDir() + aside.first()));
    }

    // Restored tabs that do not fit show from the first one, which is current.
    void restoreShowsTheStripFromItsStart() {
        test::FakeDialogs dialogs;
        std::string session = "0\n";
        for (int i = 0; i < 30; ++i)
            session += "1\nstrip" + std::to_string(i) + "\n";
        QVERIFY(WriteFileAtomically(ConfigDir() + "session", session));
        TForm1 form;
        form.show();
        QCOMPARE(form.tabs().count(), 30);
        QVERIFY2(form.tabs().ScrollMax() > 0, "the tabs must not all fit");
        QCOMPARE(form.tabs().ScrollPosition(), 0);
        QVERIFY(form.tabs().TabButton(0)->isVisible());
        QCOMPARE(form.tabs().TabIndex(), 0);
    }

    // Shortly after the tabs change the file follows, without the window being closed, so a
    // crash or a kill loses no more than the last moments.
    void sessionFollowsTheTabs() {
        test::FakeDialogs dialogs;
        QFile::remove(ConfigDir() + "session");
        TForm1 form;
        QCOMPARE(form.model().SessionSaveDelay(), 2000);
        form.model().SetSessionSaveDelay(100); // the test need not wait two seconds a step
        form.show();
        const int t = form.model().NewTab(true, true);
        form.model().StartVideoLoad("first", t);
        QTRY_COMPARE(test::ReadBytes(ConfigDir() + "session"), QByteArray("0\n1\nfirst\n"));
        const int u = form.model().NewTab(false, true);
        form.model().StartSearchLoad(SiteOrigin() + "/results?q=b", u);
        form.tabs().SetTabIndex(u);
        form.model().MoveCurrent(-1);
        QTRY_COMPARE(
            test::ReadBytes(ConfigDir() + "session"),
            QByteArray::fromStdString("0\n0\n" + SiteOrigin() + "/results?q=b\n1\nfirst\n"));
        form.model().CloseTab(0);
        QTRY_COMPARE(test::ReadBytes(ConfigDir() + "session"), QByteArray("0\n1\nfirst\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A session that cannot be saved is reported once, however often the tabs change.
    void failingSaveIsReportedOnce() {
        test::FakeDialogs dialogs;
        QFile::remove(ConfigDir() + "session");
        TForm1 form;
        form.model().SetSessionSaveDelay(100);
        form.show();
        QVERIFY(QDir().mkpath(ConfigDir() + "session"));
        form.model().NewTab(false, true);
        QTRY_COMPARE(dialogs.messages, QStringList{"Cannot save session."});
        form.model().NewTab(false, true);
        form.model().NewTab(false, true);
        // Fails again: the close says so on stderr, and shows nothing.
        QTest::ignoreMessage(QtWarningMsg, "Cannot save session.");
        form.FormClose();
        QCOMPARE(dialogs.messages, QStringList{"Cannot save session."});
        // Once it works again, a new failure is new.
        QVERIFY(QDir(ConfigDir() + "session").removeRecursively());
        form.model().NewTab(false, true);
        QTRY_VERIFY(QFileInfo(ConfigDir() + "session").isFile());
        QVERIFY(QFile::remove(ConfigDir() + "session"));
        QVERIFY(QDir().mkpath(ConfigDir() + "session"));
        form.model().NewTab(false, true);
        QTRY_COMPARE(dialogs.messages.size(), 2);
        QVERIFY(QDir(ConfigDir() + "session").removeRecursively());
    }

    // A restart brings back the current tab, the window's place and each tab's Back and
    // Forward; every tab loads only the page it showed.
    void restartRestoresTheSessionWhole() {
        test::FakeDialogs dialogs;
        // The main window is at least 792 pixels wide; the test's screen is 800.
        const QRect place(2, 40, 792, 420);
        {
            TForm1 form;
            form.show();
            form.setGeometry(place);
            QTRY_COMPARE(form.geometry(), place);
            auto& m = form.model();
            const int a = m.NewTab(true, true);
            m.StartSearchLoad(SearchURL("cats"), a);
            QVERIFY(Loaded(m, a));
            m.StartSearchLoad(SearchURL("dogs"), a);
            QVERIFY(Loaded(m, a));
            m.StartSearchLoad(SearchURL("birds"), a);
            QVERIFY(Loaded(m, a));
            m.NavigateHistory(-1); // at dogs, birds ahead
            QVERIFY(Loaded(m, a));
            const int b = m.NewTab(true, true);
            m.StartVideoLoad("vid1", b);
            QVERIFY(Loaded(m, b));
            m.SetCurrent(a);
            m.NewTab(false, false); // blank: not restored
            QVERIFY(form.close());
        }

        TForm1 form;
        form.show();
        QCOMPARE(form.tabs().count(), 2);
        QCOMPARE(form.CurrentTab(), 0);
        QCOMPARE(form.tabs().TabIndex(), 0);
        QCOMPARE(form.model().LoadsStarted(), std::uint64_t(2));
        QCOMPARE(form.geometry(), place);
        QCOMPARE(form.model().tab(0).list_url, SearchURL("dogs"));
        QVERIFY(Loaded(form.model(), 0) && Loaded(form.model(), 1));
        QVERIFY(form.Button12->isEnabled()); // Back
        QVERIFY(form.Button13->isEnabled()); // Forward
        form.Button12->click();
        QVERIFY(Loaded(form.model(), 0));
        QCOMPARE(form.model().tab(0).list_url, SearchURL("cats"));
        QVERIFY(!form.Button12->isEnabled());
        form.Button13->click();
        QVERIFY(Loaded(form.model(), 0));
        QCOMPARE(form.model().tab(0).list_url, SearchURL("dogs"));
        form.Button13->click();
        QVERIFY(Loaded(form.model(), 0));
        QCOMPARE(form.model().tab(0).list_url, SearchURL("birds"));
        QVERIFY(!form.Button13->isEnabled());
        // A tab that had one page has nothing to go back to.
        form.model().SetCurrent(1);
        QCOMPARE(form.model().tab(1).video_code, std::string("vid1"));
        QVERIFY(!form.Button12->isEnabled());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The session of an older version, without the extra file, shows its first tab.
    void olderSessionShowsTheFirstTab() {
        QVERIFY(
            WriteFileAtomically(SessionFilePath(), "0\n1\nvid1\n0\n" + SearchURL("cats") + "\n"));
        TForm1 form;
        form.show();
        QCOMPARE(form.tabs().count(), 2);
        QCOMPARE(form.CurrentTab(), 0);
        QCOMPARE(form.model().tab(1).hist_pos, -1);
    }

    // A maximized window comes back maximized, and goes back to its old place when it is
    // made normal again.
    void maximizedWindowKeepsItsNormalPlace() {
        const QRect place(3, 50, 792, 400);
        {
            TForm1 form;
            form.show();
            form.setGeometry(place);
            QTRY_COMPARE(form.geometry(), place);
            form.showMaximized();
            QTRY_VERIFY(form.isMaximized());
            QVERIFY(form.close());
        }
        QCOMPARE(test::ReadBytes(SessionFilePath()), QByteArray("1\n"));
        QCOMPARE(test::ReadBytes(SessionExtraFilePath()), QByteArray("place 3 50 792 400\n"));

        TForm1 form;
        form.show();
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QTRY_COMPARE(form.frameGeometry(), form.screen()->availableGeometry());
        form.showNormal();
        QTRY_COMPARE(form.geometry(), place);
    }

    // A saved place that no screen shows any more comes back whole on the screen.
    void placeComesBackOnTheScreen_data() {
        QTest::addColumn<QRect>("saved");
        QTest::newRow("far right and below") << QRect(5000, 4000, 792, 300);
        QTest::newRow("far left and above") << QRect(-3000, -2000, 792, 300);
        QTest::newRow("larger than the screen") << QRect(0, 0, 9000, 7000);
        QTest::newRow("half off its right edge") << QRect(600, 100, 792, 300);
    }
    void placeComesBackOnTheScreen() {
        QFETCH(QRect, saved);
        QVERIFY(WriteFileAtomically(SessionFilePath(), "0\n"));
        QVERIFY(WriteFileAtomically(SessionExtraFilePath(), QString("place %1 %2 %3 %4\n")
                                                                .arg(saved.x())
                                                                .arg(saved.y())
                                                                .arg(saved.width())
                                                                .arg(saved.height())
                                                                .toStdString()));
        TForm1 form;
        form.show();
        // The frame too: a place as large as the screen leaves room for it.
        const QRect screen = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QString("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        const QSize frameSize = frame.size() - form.size();
        QCOMPARE(form.size(), saved.size().boundedTo(screen.size() - frameSize));
    }

    // A current tab that the strip's width leaves out of sight is scrolled into view.
    void currentTabBeyondTheStripIsShown() {
        std::string session = "0\n";
        std::string extra = "current 25\n";
        for (int i = 0; i < 30; ++i) {
            session += "1\nstrip" + std::to_string(i) + "\n";
            extra += "tab -1 1 strip" + std::to_string(i) + "\n";
        }
        QVERIFY(WriteFileAtomically(SessionFilePath(), session));
        QVERIFY(WriteFileAtomically(SessionExtraFilePath(), extra));
        TForm1 form;
        form.show();
        QCOMPARE(form.CurrentTab(), 25);
        QCOMPARE(form.tabs().TabIndex(), 25);
        QVERIFY(form.tabs().ScrollPosition() > 0);
        QVERIFY(form.tabs().TabButton(25)->isVisible());
        QVERIFY(form.tabs().TabButton(25)->isChecked());
    }

    void emptyOrMissingSessionGivesNoTab() {
        test::FakeDialogs dialogs;
        QVERIFY(WriteFileAtomically(ConfigDir() + "session", ""));
        TForm1 form;
        form.show();
        QCOMPARE(form.tabs().count(), 0);
        QVERIFY(!form.isMaximized());
        QFile::remove(ConfigDir() + "session");
        TForm1 second;
        second.show();
        QCOMPARE(second.tabs().count(), 0);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
