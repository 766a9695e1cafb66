// The custom playlist's player: started detached, and its end told by the kernel.

#include "support/recording_script.h"
#include "tools/detached_player.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace kivo;

// Each test runs shell scripts as players. The signal spy is set up before Start, so that even the
// earliest end is counted.
class TestDetachedPlayer : public QObject {
    Q_OBJECT

private slots:
    void endIsToldWithoutPolling_data() {
        QTest::addColumn<QString>("tail");
        // The script may be gone before the event loop runs again; its end must not be lost.
        QTest::newRow("ends at once") << QString();
        QTest::newRow("ends a moment later") << "sleep 0.2";
    }
    void endIsToldWithoutPolling() {
        QFETCH(QString, tail);
        QTemporaryDir dir;
        test::RecordingScript script(dir.filePath("player"), dir.filePath("rec"), tail);
        DetachedPlayer player;
        QSignalSpy ended(&player, &DetachedPlayer::ended);
        QVERIFY(player.Start(script.path(), {"x"}));
        QVERIFY(script.WaitForRecord());
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!player.Running());
        // Leaves time for a second, wrong signal to show up.
        QTest::qWait(50);
        QCOMPARE(ended.count(), 1);
    }

    // Terminate does not wait: a player that ignores SIGTERM is killed a moment later.
    void terminateKillsAPlayerThatIgnoresTerm() {
        QTemporaryDir dir;
        const QString ready = dir.filePath("ready");
        // The ready file is made after the trap, so SIGTERM cannot arrive too early. An ignored
        // signal stays ignored across exec, so sleep survives it too.
        test::RecordingScript script(dir.filePath("player"), dir.filePath("rec"),
                                     "trap '' TERM; touch '" + ready + "'; exec sleep 30");
        DetachedPlayer player;
        QSignalSpy ended(&player, &DetachedPlayer::ended);
        QVERIFY(player.Start(script.path(), {}));
        QTRY_VERIFY(QFileInfo::exists(ready));
        player.Terminate();
        // Still running right after the call, which shows that Terminate returned without waiting
        // for the kill.
        QVERIFY(player.Running());
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!player.Running());
    }

    // A new start stops following the old player: only the new one's end is told.
    void restartFollowsTheNewPlayer() {
        QTemporaryDir dir;
        test::RecordingScript slow(dir.filePath("slow"), dir.filePath("srec"), "exec sleep 30");
        test::RecordingScript quick(dir.filePath("quick"), dir.filePath("qrec"), "sleep 0.2");
        DetachedPlayer player;
        QSignalSpy ended(&player, &DetachedPlayer::ended);
        QVERIFY(player.Start(slow.path(), {}));
        QVERIFY(slow.WaitForRecord());
        // Thanks to exec this is also the pid of sleep, so the kill below ends the old player
        // itself.
        const qint64 first = slow.Pid();
        QVERIFY(player.Start(quick.path(), {}));
        ::kill(static_cast<pid_t>(first), SIGKILL);
        QTRY_COMPARE(ended.count(), 1);
        QTest::qWait(50);
        // Two players have ended by now; a count of 2 would mean that the old one was still
        // followed.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!player.Running());
        QVERIFY(quick.HasRecord());
    }
};

QTEST_GUILESS_MAIN(TestDetachedPlayer)
#include "test_detached_player.moc"
