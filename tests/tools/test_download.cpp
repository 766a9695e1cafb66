/*
 * Runs real downloads with small shell scripts in place of the downloader, and checks their
 * arguments, their working directory and the tab's log. StartDownload clears the log, starts the
 * process in a ProcessTable and leaves its entry number in the tab's download_proc. DownloadPump,
 * called again and again, moves new output into the log of the tab that owns it, adds one line
 * about the end, and hands the current tab's text to a callback. The settings are shared by the
 * whole process, so a test sets its own command before it starts a download. Play uses the same
 * table and settings.
 */
#include "model/settings.h"
#include "model/tab_state.h"
#include "support/recording_script.h"
#include "tools/download.h"
#include "tools/download_log.h"
#include "tools/player.h"
#include "tools/process_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

namespace {

// Only compared as text: the scripts record or print their arguments and fetch nothing, so no
// server has to answer.
const QString kOrigin = "http://127.0.0.1:9";

// Tests with several tabs give each its own id.
TAB VideoTab(std::uint64_t id, const std::string& code, const std::string& title = "t") {
    TAB t;
    t.id = id;
    t.is_video = true;
    t.video_code = code;
    t.video_title = title;
    return t;
}

} // namespace

class TestDownload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        // The watch addresses built from a video code begin with this origin, which the expected
        // arguments below rely on.
        qputenv("KIVO_SITE_ORIGIN", kOrigin.toUtf8());
        cwd_ = QDir::currentPath();
    }
    // Runs after each test, failed or not, so that no test starts in a directory left behind by
    // the one before.
    void cleanup() { QDir::setCurrent(cwd_); }

    void suggestedName_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // Each character is replaced by itself and runs are not merged: the colon and the blank
        // after it give two underscores.
        QTest::newRow("blank, colon, slash") << "a b: c/d"
                                             << "a_b__c_d";
        QTest::newRow("empty: a name all the same") << ""
                                                    << "video";
        QTest::newRow("others kept") << "x\\y?*.mp4"
                                     << "x\\y?*.mp4";
        QTest::newRow("multibyte untouched") << "Grüße/tschüß"
                                             << "Grüße_tschüß";
        // One underscore for each character, not for each byte: U+0085 and U+2028 take two and
        // three bytes in UTF-8 but give one each.
        QTest::newRow("line breaks, tabs and other controls")
            << QString("a\nb\r\tc") + QChar(0x7F) + QChar(0x85) + "d" + QChar(0x2028) + "e"
            << "a_b__c__d_e";
        // Only the leading dot is replaced, which is enough to keep the file visible.
        QTest::newRow("no hidden file") << ".."
                                        << "_.";
        // The letter after the 149 plain ones takes two bytes and would end at byte 151. It is
        // dropped whole, since half of it would be invalid UTF-8.
        const QString long_title = QString("a").repeated(149) + "ü" + "tail";
        QTest::newRow("long: cut between characters") << long_title << QString("a").repeated(149);
        QTest::newRow("long: as many bytes as fit")
            << QString("b").repeated(200) << QString("b").repeated(int(kFileNameBytes));
    }
    void suggestedName() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(SuggestedFileName(title.toStdString())), name);
    }

    void commandAndWorkingDirectory() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out dir"));
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"));
        // The quotes keep the script's path one word, whatever the temporary directory is called.
        SettingsStore::instance().setYdl(
            ("'" + script.path() + "' -o {TARGET} {URL} x{TARGET}").toStdString());
        // Blanks in both the folder and the file name show that the target reaches the script as a
        // single argument.
        const QString chosen = dir.filePath("out dir/my file");
        ProcessTable table;
        TAB tab = VideoTab(7, "abc&list=PL", "a b: c/d");
        tab.download_log = "old";
        int before = 0;
        // The callback runs exactly once, at a point where the old log is already gone.
        QVERIFY(StartDownload(tab, table, chosen.toStdString(), [&] {
            ++before;
            QVERIFY(tab.download_log.empty());
        }));
        QCOMPARE(before, 1);
        // The first entry of a new table is number 0, so 0 is a valid process and must not be read
        // as "none".
        QCOMPARE(tab.download_proc, 0);
        QVERIFY(script.WaitForRecord());
        QCOMPARE(script.Arguments(),
                 (QStringList{"-o", chosen, kOrigin + "/watch?v=abc&list=PL", "x" + chosen}));
        // Compared in canonical form, because the temporary directory may be reached through a
        // symbolic link.
        QCOMPARE(QDir(script.WorkingDir()).canonicalPath(),
                 QDir(dir.filePath("out dir")).canonicalPath());
    }

    // The downloader gets the quality Prefs sets; it has no start to put in.
    void formatReachesTheDownloader() {
        QTemporaryDir dir;
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"));
        // A download has no start position, so the --x={START} word is left out entirely, while
        // {FORMAT} is filled in.
        SettingsStore::instance().setYdl(
            ("'" + script.path() + "' -f {FORMAT} --x={START} {URL}").toStdString());
        SettingsStore::instance().setQuality(360);
        ProcessTable table;
        TAB tab = VideoTab(7, "abc", "t");
        const bool started = StartDownload(tab, table, dir.filePath("f").toStdString());
        // Reset before the result is checked: a failing QVERIFY returns at once and would leave
        // 360 set for the tests that follow.
        SettingsStore::instance().setQuality(0);
        QVERIFY(started);
        QVERIFY(script.WaitForRecord());
        QCOMPARE(script.Arguments(),
                 (QStringList{"-f", "bestvideo[height<=?360]+bestaudio/best[height<=?360]",
                              kOrigin + "/watch?v=abc"}));
    }

    // A command without {TARGET} runs as it is; the chosen path is not appended to it.
    void withoutTargetStillStarts() {
        QTemporaryDir dir;
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"));
        SettingsStore::instance().setYdl(("'" + script.path() + "' {URL}").toStdString());
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        QVERIFY(StartDownload(tab, table, dir.filePath("f").toStdString()));
        QVERIFY(script.WaitForRecord());
        QCOMPARE(script.Arguments(), QStringList{kOrigin + "/watch?v=abc"});
    }

    void startFailureIsReported() {
        SettingsStore::instance().setYdl("/nonexistent/ydl -o {TARGET} {URL}");
        QTemporaryDir dir;
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        tab.download_log = "old";
        StartFailure failure;
        const std::string target = dir.filePath("my file").toStdString();
        QVERIFY(!StartDownload(tab, table, target, {}, &failure));
        // The old log is cleared even though nothing was started.
        QVERIFY(tab.download_log.empty());
        QVERIFY(!DownloadRunning(table, tab));
        // The reported command has its placeholders filled in and its words quoted again: the
        // target contains a blank and so appears in double quotes.
        QCOMPARE(failure.command, "/nonexistent/ydl -o \"" + target + "\" " +
                                      kOrigin.toStdString() + "/watch?v=abc");
        QCOMPARE(failure.error, std::string("program \"/nonexistent/ydl\" not found"));
        // The message says it all; the log gets no end line.
        DownloadPump(std::span(&tab, 1), table, 0, {});
        QVERIFY(tab.download_log.empty());
    }

    void errorOutputAndExitStatusReachTheLog_data() {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("log");
        // Standard output and standard error end up in one log, in the order they were written,
        // followed by the exit status.
        QTest::newRow("fails on stderr")
            << "printf 'got it\\n'; printf 'ERROR: no such video\\n' >&2; exit 3"
            << "got it\nERROR: no such video\nDownload failed (exit status 3).\n";
        // The output lacks a final line break, so one is put in before the end line; otherwise the
        // two would run together.
        QTest::newRow("finishes without a line end")
            << "printf '[download] 100%% of 1MiB'"
            << "[download] 100% of 1MiB\nDownload finished.\n";
        // The script kills itself. There is no exit status to show, and with no output the end
        // line is all there is.
        QTest::newRow("killed") << "kill -9 $$"
                                << "Download failed (killed by a signal).\n";
    }
    void errorOutputAndExitStatusReachTheLog() {
        QFETCH(QString, tail);
        QFETCH(QString, log);
        QTemporaryDir dir;
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"), tail);
        SettingsStore::instance().setYdl(("'" + script.path() + "'").toStdString());
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        QVERIFY(StartDownload(tab, table, dir.filePath("f").toStdString()));
        // The process is over before the first pump, so that single call has to fetch the output
        // and report the end as well.
        QVERIFY(table.Process(tab.download_proc)->waitForFinished(5000));
        QStringList chunks;
        DownloadPump(std::span(&tab, 1), table, 0,
                     [&](const std::string& c) { chunks << QString::fromStdString(c); });
        QCOMPARE(QString::fromStdString(tab.download_log), log);
        // The window gets the end line as a line of its own.
        QCOMPARE(chunks.last(), log.trimmed().split('\n').last());
        // Said once.
        DownloadPump(std::span(&tab, 1), table, 0, {});
        QCOMPARE(QString::fromStdString(tab.download_log), log);
    }

    void stoppedDownloadSaysSo() {
        QTemporaryDir dir;
        // With exec the signal reaches sleep itself; otherwise the shell could die and leave it
        // running.
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"), "exec sleep 30");
        SettingsStore::instance().setYdl(("'" + script.path() + "'").toStdString());
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        QVERIFY(StartDownload(tab, table, dir.filePath("f").toStdString()));
        QVERIFY(script.WaitForRecord());
        table.Terminate(tab.download_proc);
        QTRY_VERIFY(!table.Running(tab.download_proc));
        DownloadPump(std::span(&tab, 1), table, 0, {});
        // sleep dies from a signal here too, yet an end asked for through the table is reported as
        // stopped, not as failed.
        QCOMPARE(tab.download_log, std::string("Download stopped.\n"));
    }

    // A downloader that writes megabytes without a line break: the log and what the window
    // is handed stay bounded, and the end is still said.
    void outputWithoutLineBreaksStaysBounded() {
        QTemporaryDir dir;
        // A million bytes of "x" without a single line break, so the log cannot be shortened at
        // line ends alone.
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"),
                                     "head -c 1000000 /dev/zero | tr '\\0' x");
        SettingsStore::instance().setYdl(("'" + script.path() + "'").toStdString());
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        QVERIFY(StartDownload(tab, table, dir.filePath("f").toStdString()));
        std::size_t largest_chunk = 0, largest_log = 0;
        auto pump = [&] {
            DownloadPump(std::span(&tab, 1), table, 0, [&](const std::string& c) {
                largest_chunk = std::max(largest_chunk, c.size());
            });
            // The largest size over all pumps is kept, since a limit that held only at the end
            // would miss a log that had grown too large in between.
            largest_log = std::max(largest_log, tab.download_log.size());
            return tab.download_log.ends_with("Download finished.\n");
        };
        QVERIFY(QTest::qWaitFor(pump, 20000));
        // The oldest output is what gets dropped, and the mark at the start of the log says so.
        QVERIFY(tab.download_log.starts_with(kDroppedMark));
        QVERIFY(largest_log <= kDownloadLogLimit);
        QVERIFY(largest_chunk <= kDownloadLogLimit);
        // Behind the mark there must be nothing but "x" up to the line break before the end line,
        // so the first other character sits exactly that far from the end.
        const std::string body = tab.download_log.substr(kDroppedMark.size());
        QCOMPARE(body.find_first_not_of('x'),
                 body.size() - std::string("\nDownload finished.\n").size());
    }

    void logsCollectOnlyTheirOwnOutput() {
        QTemporaryDir dir;
        // Prints its URL in two chunks, the first ending mid-line, then one more line.
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"),
                                     "printf '%s' \"$1\"; sleep 0.15; printf ' half\\n'; "
                                     "sleep 0.15; printf 'done\\n'");
        SettingsStore::instance().setYdl(("'" + script.path() + "' {URL}").toStdString());
        ProcessTable table;
        // Two downloads run side by side, with a tab between them that has none and whose log must
        // stay empty.
        std::vector<TAB> tabs{VideoTab(1, "first"), TAB{}, VideoTab(3, "second")};
        tabs[1].id = 2;
        QVERIFY(StartDownload(tabs[0], table, dir.filePath("a").toStdString()));
        QVERIFY(StartDownload(tabs[2], table, dir.filePath("b").toStdString()));
        QVERIFY(tabs[0].download_proc != tabs[2].download_proc);

        QStringList chunks;
        const std::string end = "done\nDownload finished.\n";
        auto done = [&] {
            // Index 2 is the current tab; the callback gets the text of that one only, while both
            // logs are filled.
            DownloadPump(tabs, table, 2,
                         [&](const std::string& c) { chunks << QString::fromStdString(c); });
            return tabs[0].download_log.ends_with(end) && tabs[2].download_log.ends_with(end);
        };
        QVERIFY(QTest::qWaitFor(done, 5000));
        QCOMPARE(QString::fromStdString(tabs[0].download_log),
                 kOrigin + "/watch?v=first half\ndone\nDownload finished.\n");
        QCOMPARE(QString::fromStdString(tabs[2].download_log),
                 kOrigin + "/watch?v=second half\ndone\nDownload finished.\n");
        QVERIFY(tabs[1].download_log.empty());
        // Only the current tab's output reaches the window, chunk by chunk, and its end as a
        // line of its own.
        QCOMPARE(chunks.last(), QString("Download finished."));
        // The end line is handed over without its line break, which the log does have, hence the
        // one added here.
        QCOMPARE(chunks.join("") + "\n", QString::fromStdString(tabs[2].download_log));
        // The pauses in the script split its output, so at least two pieces come before the end
        // line. One single chunk would mean that the text had been held back until the end.
        QVERIFY(chunks.size() >= 3);
    }

    void lastOutputOfAnEndedDownloadArrives() {
        QTemporaryDir dir;
        test::RecordingScript script(dir.filePath("ydl"), dir.filePath("rec"),
                                     "printf 'finished\\n'");
        SettingsStore::instance().setYdl(("'" + script.path() + "'").toStdString());
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        QVERIFY(StartDownload(tab, table, dir.filePath("f").toStdString()));
        QVERIFY(table.Process(tab.download_proc)->waitForFinished(5000));
        // Not running any more, but its output is still unread and must not be lost.
        QVERIFY(!DownloadRunning(table, tab));
        DownloadPump(std::span(&tab, 1), table, 0, {});
        QCOMPARE(tab.download_log, std::string("finished\nDownload finished.\n"));

        // Once another tab's download takes the entry, the old tab reads nothing from it.
        TAB other = VideoTab(2, "xyz");
        test::RecordingScript loud(dir.filePath("loud"), dir.filePath("lrec"), "printf 'other\\n'");
        SettingsStore::instance().setYdl(("'" + loud.path() + "'").toStdString());
        QVERIFY(StartDownload(other, table, dir.filePath("g").toStdString()));
        // An ended entry is used again. Both tabs now hold the same number, so the number alone
        // cannot tell whose output it is.
        QCOMPARE(other.download_proc, tab.download_proc);
        QVERIFY(table.Process(other.download_proc)->waitForFinished(5000));
        std::vector<TAB> both{tab, other};
        DownloadPump(both, table, 0, {});
        // The old tab gets neither the new text nor a second end line.
        QCOMPARE(both[0].download_log, std::string("finished\nDownload finished.\n"));
        QCOMPARE(both[1].download_log, std::string("other\nDownload finished.\n"));
    }

    void relativeProgramFoundInDownloadFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("videos/bin"));
        test::RecordingScript ydl(dir.filePath("ydl"), dir.filePath("drec"));
        test::RecordingScript player(dir.filePath("videos/bin/play"), dir.filePath("prec"));
        // A file named like a bare program in the download folder is never run.
        test::RecordingScript decoy(dir.filePath("videos/play"), dir.filePath("decoy"));
        SettingsStore::instance().setYdl(("'" + ydl.path() + "' {TARGET}").toStdString());
        ProcessTable table;
        TAB tab = VideoTab(1, "abc");
        // The target's folder, videos, is where a relative program is looked up afterwards.
        QVERIFY(StartDownload(tab, table, dir.filePath("videos/clip").toStdString()));
        QVERIFY(ydl.WaitForRecord());

        // The slash makes this a relative path, which leads to videos/bin/play.
        SettingsStore::instance().setCmd("bin/play {URL}");
        QCOMPARE(Play(tab, table), PlayOutcome::Started);
        QVERIFY(player.WaitForRecord());
        QCOMPARE(player.Arguments(), QStringList{kOrigin + "/watch?v=abc"});

        SettingsStore::instance().setCmd("play {URL}");
        // With nothing on PATH, the decoy in the download folder is the only file called "play"
        // that could be picked up.
        qputenv("PATH", "/nonexistent");
        // Kept in a variable so that PATH is usable again before a failing comparison can leave
        // the test.
        PlayOutcome bare = Play(tab, table);
        qputenv("PATH", "/usr/bin:/bin");
        QCOMPARE(bare, PlayOutcome::StartFailed);
        QVERIFY(!decoy.HasRecord());
    }

private:
    QTemporaryDir home_;
    // The directory the tests were started in; cleanup() returns to it.
    QString cwd_;
};

QTEST_GUILESS_MAIN(TestDownload)
#include "test_download.moc"
