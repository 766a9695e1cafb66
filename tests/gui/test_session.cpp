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
#include <QtTest>

using namespace kivo;

class TestSession : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        site.setDelay("/results?q=a+b%21", 2000);
        QVERIFY(EnsureConfigDir());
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
