// A real kivo process ended by a signal, as at logout or with Ctrl+C in a terminal, closes as
// if the user had closed its window: the session and the playlist are saved.

#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace kivo;

class TestQuitSignals : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;

    static void Start(QProcess& kivo) {
        kivo.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        kivo.setProcessEnvironment(environment);
        kivo.start(KIVO_GUI_PATH, {});
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site); // HOME and the site, for the child too
    }

    void signalClosesAndSaves_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalClosesAndSaves() {
        QFETCH(int, signal);
        // Pages of their own for each run: a page seen before would come from the cache.
        const QString n = QString::number(signal);
        site.setBody("/results?q=restored" + n, "<html><head><title>Restored</title></head><body>"
                                                "<ol class=\"item-section\"></ol></body></html>");
        site.setBody("/watch?v=vid" + n, "<html><head><title>Clip - YouTube</title></head><body>"
                                         "<span id=\"eow-title\" class=\"t\">Clip</span>"
                                         "</body></html>");
        QDir(ConfigDir()).removeRecursively();
        QVERIFY(env->WriteConfigFile());
        const QByteArray session =
            "0\n0\n" + QByteArray::fromStdString(SearchURL("restored" + n.toStdString())) +
            "\n1\nvid" + n.toUtf8() + "\n";
        QVERIFY(test::WriteBytes(ConfigDir() + "session", session));
        // CR LF ends: the program writes LF only, and the playlist only when it closes.
        QVERIFY(test::WriteBytes(ConfigDir() + "playlist", "; KIVO playlist\r\nKept\r\nkeep\r\n"));
        site.resetCounts();

        QProcess kivo;
        Start(kivo);
        QVERIFY(kivo.waitForStarted());
        // Up and running: the restored tabs asked the site for their pages.
        QTRY_VERIFY_WITH_TIMEOUT(site.requestCount("/results?q=restored" + n) == 1 &&
                                     site.requestCount("/watch?v=vid" + n) == 1,
                                 20000);

        QCOMPARE(::kill(static_cast<pid_t>(kivo.processId()), signal), 0);
        QVERIFY(kivo.waitForFinished(20000));
        QCOMPARE(kivo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kivo.exitCode(), 0);
        QCOMPARE(test::ReadBytes(ConfigDir() + "session"), session);
        QCOMPARE(test::ReadBytes(ConfigDir() + "playlist"),
                 QByteArray("; KIVO playlist\nKept\nkeep\n"));
    }

    // Files that did not read whole are told of in a message box at the start. The close asks
    // nothing: a logout's SIGTERM ends the program, whether or not that box is still up, and
    // the files it writes over are kept aside first.
    void signalEndsTheProgramDespiteUnreadableFiles() {
        site.setBody("/watch?v=unread", "<html><head><title>Clip - YouTube</title></head><body>"
                                        "<span id=\"eow-title\" class=\"t\">Clip</span>"
                                        "</body></html>");
        QDir(ConfigDir()).removeRecursively();
        QVERIFY(env->WriteConfigFile());
        const QByteArray session = "0\n1\nunread\n1\n"; // its last kind line has no address
        const QByteArray playlist = "no playlist\n";
        QVERIFY(test::WriteBytes(ConfigDir() + "session", session));
        QVERIFY(test::WriteBytes(ConfigDir() + "playlist", playlist));
        site.resetCounts();

        QProcess kivo;
        Start(kivo);
        QVERIFY(kivo.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(site.requestCount("/watch?v=unread") == 1, 20000);

        QCOMPARE(::kill(static_cast<pid_t>(kivo.processId()), SIGTERM), 0);
        QVERIFY(kivo.waitForFinished(20000));
        QCOMPARE(kivo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kivo.exitCode(), 0);
        QCOMPARE(test::ReadBytes(ConfigDir() + "session"), QByteArray("0\n1\nunread\n"));
        for (const auto& [name, old] :
             {std::pair{"session", session}, std::pair{"playlist", playlist}}) {
            const QStringList aside =
                QDir(ConfigDir()).entryList({QString(name) + ".unreadable-*"});
            QCOMPARE(aside.size(), 1);
            QCOMPARE(test::ReadBytes(ConfigDir() + aside.first()), old);
        }
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "test_quit_signals.moc"
