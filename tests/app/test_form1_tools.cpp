// The main window's player, download and "P+" commands, driven through the real windows with
// recording scripts as player and downloader and watch pages from the local site.

#include "app/app_windows.h"
#include "gui/buttontablist.h"
#include "model/custom_playlist.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/recording_script.h"
#include "tools/download_log.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace kivo;

namespace {

// The playlist panel of a watch page opened from the list PL1, entries p1, p2, p3.
QByteArray PlaylistPanel() {
    QByteArray entries;
    for (int i = 1; i <= 3; ++i) {
        QByteArray n = QByteArray::number(i);
        // Both data-index and index= count from 1, so i = 2 gives the entry for p2 with index=2.
        // Ampersands in the link are escaped as HTML requires, so the parser has to undo that
        // before it can read the code.
        entries += "<li class=\"yt-uix-scroller-scroll-unit \" data-index=\"" + n +
                   "\"><a href=\"/watch?v=p" + n + "&amp;list=PL1&amp;index=" + n +
                   "\" class=\"spf-link playlist-video\"><h4 class=\"yt-ui-ellipsis "
                   "yt-ui-ellipsis-2\">Entry " +
                   n + "</h4></a></li>\n";
    }
    return "<div id=\"watch-appbar-playlist\"><h3 class=\"playlist-title\">List one</h3><ol>" +
           entries + "</ol></div>";
}

// The title stands twice: in the head with the site's suffix, and alone in the body. An empty
// panel gives a watch page outside a list; otherwise the panel comes before the title.
QByteArray WatchPage(const QByteArray& title, const QByteArray& panel = {}) {
    return "<html><head><title>" + title + " - YouTube</title></head><body>" + panel +
           "<span id=\"eow-title\" class=\"t\">" + title +
           "</span><p id=\"eow-description\">About it</p></body></html>";
}

// Goes through the program's own WatchURL, so the expected arguments follow its address form
// instead of repeating it here.
QString Watch(const QString& code) {
    return QString::fromStdString(WatchURL(code.toStdString()));
}

// What enabledPlayButtons() gives for a tab without a running player: Play, Play all and from this
// video, in that order, with Stop left out because it is disabled. A video outside a list has the
// same three enabled, as the tests with vid1 expect.
const QString kIdle = "> >A >IA";
// While a player runs, Stop is the one enabled button of the four.
const QString kPlaying = "S";

// Keeps a script path with spaces one word of the command. The path is not escaped, so it must not
// hold a single quote itself.
QString Quoted(const QString& path) {
    return "'" + path + "'";
}

// Signal 0 delivers nothing and just asks whether the process exists. The pid > 0 guard matters
// because kill() takes 0 and negative numbers as process groups. An ended child that nobody has
// waited for still exists, so for a child of this program false also means it was reaped.
bool Alive(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace

// A typical test writes a RecordingScript, names it in the player or downloader command, opens a
// watch page from the local site and clicks a real button. The outcome is then read from several
// sides: the buttons, the tab's record in the model, and what the script noted about its
// arguments, pid and folder. The site and the environment last for the whole run, while init() and
// cleanup() give each test its own folder and windows. A command has to be set before the click
// that uses it.
class TestForm1Tools : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    // Given a pointer to site, and declared after it so that it is destroyed first.
    std::unique_ptr<test::TestEnv> env;
    // Holds the scripts, their record files and the download targets of one test; QTemporaryDir
    // removes them when it is reset.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppWindows> app;
    // The folder the run started in. A download moves the whole program into the chosen folder, so
    // cleanup() returns here.
    QString cwd;
    // Counts the calls of the callback handed to AppWindows.
    int closed = 0;

    // Lets the events waiting now, process signals among them, be handled: what they would
    // change has changed.
    static bool settled() {
        // Used where a test shows that something did not happen: there is no condition to wait
        // for, so the time is fixed. The constant true lets the call stand inside QVERIFY.
        QTest::qWait(100);
        return true;
    }
    TForm1& form() { return app->form1; }
    // The number is a position, not an identity: closing a tab moves the later ones down, so look
    // the record up again after a close.
    const TAB& rec(int tab) { return form().model().tab(tab); }
    QString memo() { return app->form6().Memo1->toPlainText(); }
    QString path(const QString& name) { return dir->filePath(name); }

    // Opens code in a new current tab and waits until the tab is drawn.
    int openVideo(const QString& code) {
        // Gives -1 when the page is not drawn within 10 seconds. A failed load also ends that way
        // and uses up the full wait, as the condition can no longer come true.
        int t = form().model().NewTab(true, true);
        form().model().StartVideoLoad(code.toStdString(), t);
        bool drawn =
            QTest::qWaitFor([&] { return rec(t).done && rec(t).shown && !rec(t).failed; }, 10000);
        return drawn ? t : -1;
    }

    // Reads the current tab back, so a switch that did not happen fails the caller's QVERIFY.
    bool showTab(int t) {
        form().tabs().SetTabIndex(t);
        return form().CurrentTab() == t;
    }

    // Clicks a button of the video row; false when it is not on screen.
    bool click(QPushButton* b) {
        // Null is what findChild() gives for an unknown object name. The enabled state is not
        // looked at: a click on a disabled button does nothing and still returns true, so tests
        // that care check isEnabled() themselves.
        if (!b || !b->isVisible())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }

    // The captions of the enabled play buttons: Play, Play all, from this video, Stop.
    QString enabledPlayButtons() {
        // The order of this list fixes the order of the captions, which kIdle depends on.
        QStringList on;
        for (QPushButton* b : {form().Button9, form().Button28, form().Button31, form().Button19})
            if (b->isEnabled())
                on << b->text();
        return on.join(' ');
    }

    // Waits for Play and Stop to have swapped back. The two list buttons are not part of the
    // condition, so callers that need them compare the full set with kIdle afterwards.
    bool waitPlayButtonsBack() {
        return QTest::qWaitFor(
            [&] { return form().Button9->isEnabled() && !form().Button19->isEnabled(); }, 10000);
    }

    // Some scripts loop until a file such as a.go exists; creating it lets them go on. A failing
    // QVERIFY leaves just this helper: the test is marked failed, but its next lines still run.
    void touch(const QString& name) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The settings are program-wide and outlive a test, which is why init() sets both commands
    // anew.
    void setCmd(const QString& cmd) { SettingsStore::instance().setCmd(cmd.toStdString()); }
    void setYdl(const QString& ydl) { SettingsStore::instance().setYdl(ydl.toStdString()); }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        site.setBody("/watch?v=vid1", WatchPage("Video one"));
        site.setBody("/watch?v=vid2", WatchPage("Video two"));
        // A title with a space, a colon and a slash, for the tests of the suggested file name.
        site.setBody("/watch?v=ttl", WatchPage("a b: c/d"));
        // The key is the full target with its query, so it has to equal what opening the code
        // "p2&list=PL1&index=2" requests.
        site.setBody("/watch?v=p2&list=PL1&index=2", WatchPage("Second video", PlaylistPanel()));
        // The panel lists p1 to p3, so this video belongs to a list that does not contain it.
        site.setBody("/watch?v=zz&list=PL1", WatchPage("Not listed", PlaylistPanel()));
        cwd = QDir::currentPath();
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // A closing test writes a session; each test starts without tabs.
        QFile::remove(ConfigDir() + "session");
        closed = 0;
        app = std::make_unique<AppWindows>([this] { ++closed; });
        // The Prefs window read the (absent) config file: point the cache back to the test's.
        SettingsValues values;
        values.tmp = env->cacheDir().toStdString();
        // Neither program exists, so a test that sets no command of its own cannot start a real
        // player or downloader. missingProgram() relies on exactly these two names.
        values.cmd = path("no-player").toStdString() + " {URL}";
        values.ydl = path("no-downloader").toStdString() + " {URL}";
        SettingsStore::instance().set(values);
        app->form9().Button11Click(); // the custom playlist is program-wide
        // click() refuses buttons that are not visible, so the window has to be on screen before a
        // test begins.
        form().show();
    }

    // The windows go before the folder their scripts live in. The working folder is put back last,
    // because a download may have left the program inside the folder just removed.
    void cleanup() {
        app.reset();
        dir.reset();
        QDir::setCurrent(cwd);
    }

    // The code is what follows "v=" in the address, and the button is an object name for
    // findChild(). With p2 current in a list of three, Play all still begins at p1, while from
    // this video gives the last two.
    void playPassesTheRightUrls_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("play, plain code") << "vid1"
                                          << "Button9" << QStringList{Watch("vid1")};
        QTest::newRow("play keeps the list part")
            << "p2&list=PL1&index=2"
            << "Button9" << QStringList{Watch("p2&list=PL1&index=2")};
        QTest::newRow("play all, video ids only")
            << "p2&list=PL1&index=2"
            << "Button28" << QStringList{Watch("p1"), Watch("p2"), Watch("p3")};
        QTest::newRow("play all from this video")
            << "p2&list=PL1&index=2"
            << "Button31" << QStringList{Watch("p2"), Watch("p3")};
    }
    void playPassesTheRightUrls() {
        QFETCH(QString, code);
        QFETCH(QString, button);
        QFETCH(QStringList, args);
        test::FakeDialogs dialogs;
        // The exec replaces the shell by sleep under the same pid, so Pid() names the process that
        // keeps running and that Stop has to end.
        test::RecordingScript player(path("player"), path("player.rec"), "exec sleep 30");
        setCmd(Quoted(player.path()) + " {URL}");
        int t = openVideo(code);
        QVERIFY(t >= 0);
        QCOMPARE(enabledPlayButtons(), kIdle);

        QVERIFY(click(form().findChild<QPushButton*>(button)));
        // Compared right after the click without a wait: the buttons have to change within the
        // click itself, before the script has recorded anything.
        QCOMPARE(enabledPlayButtons(), kPlaying);
        QVERIFY(form().Button23->isEnabled()); // playing leaves Download alone
        QVERIFY(player.WaitForRecord());
        // An exact match of the whole list: for Play all, the single {URL} of the command must
        // become three separate arguments.
        QCOMPARE(player.Arguments(), args);
        QVERIFY(Alive(player.Pid()));
        QVERIFY(dialogs.messages.isEmpty());

        // The buttons stay as they are while the player runs.
        QVERIFY(settled());
        QCOMPARE(enabledPlayButtons(), kPlaying);
        QVERIFY(rec(t).player_started);
    }

    void playAllFromVideoNotInListDoesNothing() {
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"), "exec sleep 30");
        setCmd(Quoted(player.path()) + " {URL}");
        int t = openVideo("zz&list=PL1");
        QVERIFY(t >= 0);
        // The button is enabled even though zz is missing from the list, so it is the click that
        // has to find nothing to play.
        QVERIFY(form().Button31->isEnabled());
        QVERIFY(click(form().Button31));
        QVERIFY(settled());
        QVERIFY(!player.HasRecord());
        QCOMPARE(enabledPlayButtons(), kIdle);
        // -1 stands for a tab that has no process entry; the empty process list below shows that
        // none was made and dropped again.
        QCOMPARE(rec(t).player_proc, -1);
        QVERIFY(!rec(t).player_started);
        QCOMPARE(form().model().processes().size(), 0);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void playerThatExitsAtOnceGivesButtonsBack() {
        test::FakeDialogs dialogs;
        // Without a tail the script ends as soon as it has written its record.
        test::RecordingScript player(path("player"), path("player.rec"));
        setCmd(Quoted(player.path()) + " {URL}");
        int t = openVideo("p2&list=PL1&index=2");
        QVERIFY(t >= 0);
        QVERIFY(click(form().Button9));
        QVERIFY(player.WaitForRecord());
        QVERIFY(QTest::qWaitFor([&] { return !form().model().PlayerRunning(t); }, 10000));
        // The player's end brings them back at once; allow for a slow machine.
        QElapsedTimer since_exit;
        // The clock starts once the model no longer counts the player as running, so the script's
        // start-up is not measured. The wait may last 10 seconds, but the check after it allows
        // just one, and prints the measured time when it fails.
        since_exit.start();
        QVERIFY(waitPlayButtonsBack());
        QVERIFY2(since_exit.elapsed() < 1000, qPrintable(QString::number(since_exit.elapsed())));
        QCOMPARE(enabledPlayButtons(), kIdle);
        QVERIFY(!rec(t).player_started);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void stopEndsThePlayerAndPlayReusesItsEntry_data() {
        QTest::addColumn<QString>("tail");
        QTest::newRow("ends on SIGTERM") << "exec sleep 30";
        // An ignored signal stays ignored across exec, so only SIGKILL ends this one.
        QTest::newRow("ignores SIGTERM") << "trap '' TERM; exec sleep 30";
    }
    void stopEndsThePlayerAndPlayReusesItsEntry() {
        QFETCH(QString, tail);
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"), tail);
        setCmd(Quoted(player.path()) + " {URL}");
        int t = openVideo("vid1");
        QVERIFY(t >= 0);
        QVERIFY(click(form().Button9));
        QVERIFY(player.WaitForRecord());
        qint64 first = player.Pid();
        QVERIFY(Alive(first));
        QCOMPARE(rec(t).player_proc, 0);

        // The record of the first run would satisfy the next WaitForRecord() at once and give the
        // old pid, so it is cleared before the second start.
        player.ClearRecord();
        QVERIFY(click(form().Button19));
        // Retried, as the process needs time to end. The row that ignores SIGTERM passes only if
        // the program goes on to SIGKILL within the default five seconds of QTRY_VERIFY.
        QTRY_VERIFY(!Alive(first));
        QVERIFY(waitPlayButtonsBack());
        QCOMPARE(enabledPlayButtons(), kIdle);

        QVERIFY(click(form().Button9));
        QCOMPARE(enabledPlayButtons(), kPlaying);
        QVERIFY(player.WaitForRecord());
        // A new pid with the same entry number 0 and a process list of size 1 shows that a second
        // process took over the first one's entry.
        QVERIFY(player.Pid() != first);
        QVERIFY(Alive(player.Pid()));
        QCOMPARE(rec(t).player_proc, 0);
        QCOMPARE(form().model().processes().size(), 1);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void eachTabShowsItsOwnPlayer() {
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"), "exec sleep 30");
        setCmd(Quoted(player.path()) + " {URL}");
        int a = openVideo("p2&list=PL1&index=2");
        QVERIFY(a >= 0);
        QVERIFY(click(form().Button9));
        QVERIFY(player.WaitForRecord());
        qint64 pid_a = player.Pid();
        // Both tabs run the same script with one record file, so a's pid has to be read and the
        // record cleared before b starts its player.
        player.ClearRecord();

        int b = openVideo("vid1");
        QVERIFY(b >= 0);
        QCOMPARE(form().CurrentTab(), b);
        QCOMPARE(enabledPlayButtons(), kIdle);
        QVERIFY(click(form().Button9));
        QVERIFY(player.WaitForRecord());
        qint64 pid_b = player.Pid();
        QVERIFY(pid_b != pid_a);
        QCOMPARE(rec(b).player_proc, 1); // a's entry is still busy

        QVERIFY(click(form().Button19));
        QVERIFY(waitPlayButtonsBack());
        // Not retried: when the buttons are back the process has to be gone already, not merely
        // told to end.
        QVERIFY(!Alive(pid_b));
        QVERIFY(Alive(pid_a));

        // The buttons belong to the shown tab: a still plays and b does not, so switching back and
        // forth has to change the set each time.
        QVERIFY(showTab(a));
        QCOMPARE(enabledPlayButtons(), kPlaying);
        QVERIFY(showTab(b));
        QCOMPARE(enabledPlayButtons(), kIdle);
        QVERIFY(showTab(a));
        QVERIFY(click(form().Button19));
        QVERIFY(waitPlayButtonsBack());
        QVERIFY(!Alive(pid_a));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A player that ended leaves its entry free; another tab's player or download that takes
    // it is not the first tab's process, so closing the first tab must leave it running.
    void reusedEntryBelongsToItsNewTab_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("taken by a player") << "Button9";
        QTest::newRow("taken by a download") << "Button23";
    }
    void reusedEntryBelongsToItsNewTab() {
        QFETCH(QString, button);
        test::FakeDialogs dialogs;
        dialogs.saveAnswer = path("b");
        // The quick player ends by itself and frees its entry; the busy one stays alive, so the
        // test can tell whether closing the other tab ended it.
        test::RecordingScript quick(path("quick"), path("quick.rec"));
        test::RecordingScript busy(path("busy"), path("busy.rec"), "exec sleep 30");
        setCmd(Quoted(quick.path()) + " {URL}");
        int a = openVideo("vid1");
        QVERIFY(a >= 0);
        QVERIFY(click(form().Button9));
        // This cannot pass too early: the click has already disabled Play, so the buttons come
        // back only after the quick player's end.
        QVERIFY(waitPlayButtonsBack());

        setCmd(Quoted(busy.path()) + " {URL}");
        // Both commands name the busy script, so the data row's button alone decides whether the
        // entry is taken by a player or a download.
        setYdl(Quoted(busy.path()) + " {URL}");
        int b = openVideo("vid2");
        QVERIFY(b >= 0);
        auto* start = form().findChild<QPushButton*>(button);
        QVERIFY(click(start));
        QVERIFY(busy.WaitForRecord());
        const bool is_player = button == "Button9";
        // Tab a keeps the number of its ended player, so both tabs now hold the same one, 0. The
        // number alone therefore does not tell whose process it is.
        QCOMPARE(is_player ? rec(b).player_proc : rec(b).download_proc, rec(a).player_proc);

        QVERIFY(showTab(a));
        QCOMPARE(enabledPlayButtons(), kIdle);
        QVERIFY(form().Button23->isEnabled());
        // Tabs a and b are 0 and 1; after this b has moved to 0, which is why the checks below ask
        // for tab 0.
        form().model().CloseTab(a);
        QVERIFY(settled());
        QVERIFY(Alive(busy.Pid()));
        QCOMPARE(form().CurrentTab(), 0);
        QVERIFY(is_player ? form().model().PlayerRunning(0) : form().model().DownloadRunning(0));
        // The button that started the busy process must still be disabled, so b has kept its claim
        // on the entry after moving.
        QVERIFY(!start->isEnabled());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The fixed words, then the command that was tried and where it is set.
    void missingProgram_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("player") << "Button9"
                                << "Could not start external player.\n\n"
                                   "Command: {dir}/no-player {url}\n"
                                   "Problem: program \"{dir}/no-player\" not found\n"
                                   "Set the player command (CMD) in Prefs (the \"?\" button).";
        QTest::newRow("downloader")
            << "Button23"
            << "Could not start external downloader.\n\n"
               "Command: {dir}/no-downloader {url}\n"
               "Problem: program \"{dir}/no-downloader\" not found\n"
               "Set the downloader command (YDL) in Prefs (the \"?\" button).";
    }
    void missingProgram() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // The folder is new for each run, so the expected text holds placeholders that are filled
        // in here.
        message.replace("{dir}", dir->path()).replace("{url}", Watch("vid1"));
        test::FakeDialogs dialogs;
        // Needed for the download row: without an answer the save dialog counts as cancelled and
        // no program would be tried. The player row does not use it.
        dialogs.saveAnswer = path("video");
        int t = openVideo("vid1");
        QVERIFY(t >= 0);
        auto* b = form().findChild<QPushButton*>(button);
        QVERIFY(click(b));
        // Read directly after the click, so the message has to be given during the click. The size
        // check at the end makes sure it is not repeated later.
        QCOMPARE(dialogs.messages, QStringList{message});
        // Nothing runs: the buttons are as they were once the message is said.
        QTRY_VERIFY(b->isEnabled());
        QVERIFY(settled());
        QCOMPARE(enabledPlayButtons(), kIdle);
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void downloadIntoTheChosenFolder() {
        test::FakeDialogs dialogs;
        test::RecordingScript downloader(path("dl"), path("dl.rec"), "printf 'saved\\n'");
        setYdl(Quoted(downloader.path()) + " -o {TARGET} {URL}");
        // The space in the folder name checks that {TARGET} reaches the downloader as one
        // argument.
        QVERIFY(QDir(dir->path()).mkdir("my videos"));
        // The temporary folder may be reached through a symbolic link, so the folder comparisons
        // below use canonical paths on both sides.
        const QString folder = QFileInfo(path("my videos")).canonicalFilePath();
        int t = openVideo("ttl");
        QVERIFY(t >= 0);
        QVERIFY(!app->form6().isVisible());

        // Cancelling the dialog changes nothing.
        QVERIFY(click(form().Button23));
        QCOMPARE(dialogs.suggestedNames.size(), 1);
        // From the title "a b: c/d": the space, the colon with the space after it, and the slash
        // each become underscores, one per character, which gives a_b__c_d.
        QVERIFY(dialogs.suggestedNames[0].endsWith("/a_b__c_d"));
        QVERIFY(form().Button23->isEnabled());
        QVERIFY(!app->form6().isVisible());
        QCOMPARE(form().model().processes().size(), 0);

        // As an earlier download of the tab would have left it.
        const_cast<TAB&>(rec(t)).download_log = "old output";
        app->form6().Memo1->setPlainText("old output");
        dialogs.saveAnswer = folder + "/a_b__c_d";
        QVERIFY(click(form().Button23));
        QVERIFY(!form().Button23->isEnabled());
        QVERIFY(app->form6().isVisible());
        QVERIFY(!memo().contains("old output"));
        QVERIFY(!QString::fromStdString(rec(t).download_log).contains("old output"));
        QVERIFY(downloader.WaitForRecord());
        QCOMPARE(downloader.Arguments(), (QStringList{"-o", folder + "/a_b__c_d", Watch("ttl")}));
        // The downloader runs in the chosen folder, and the program itself has moved there too, as
        // the next check shows.
        QCOMPARE(QFileInfo(downloader.WorkingDir()).canonicalFilePath(), folder);
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), folder);

        QVERIFY(QTest::qWaitFor([&] { return memo().contains("saved"); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return memo().endsWith("\nDownload finished."); }, 10000));
        // The log ends each entry with a line break, while the live window's text stops right
        // after "Download finished."; hence the different forms of the two checks.
        QCOMPARE(rec(t).download_log, std::string("saved\nDownload finished.\n"));
        QVERIFY(QTest::qWaitFor([&] { return form().Button23->isEnabled(); }, 10000));
        QCOMPARE(enabledPlayButtons(), kIdle); // downloading leaves the play buttons alone
        QVERIFY(dialogs.messages.isEmpty());
    }

    void downloadLogsStayWithTheirTab() {
        test::FakeDialogs dialogs;
        // Prints half a line, waits for <target>.go, then ends the line.
        test::RecordingScript downloader(path("dl"), path("dl.rec"),
                                         "printf 'start %s' \"$3\"\n"
                                         "while [ ! -e \"$2.go\" ]; do sleep 0.05; done\n"
                                         "printf ' end %s\\n' \"$3\"");
        // This makes $1 "-o", $2 the target and $3 the address. For target "a" in the test folder
        // the script waits for a.go, so the test decides which download finishes first.
        setYdl(Quoted(downloader.path()) + " -o {TARGET} {URL}");
        const std::string url_a = WatchURL("vid1"), url_b = WatchURL("vid2");
        const QString a_url = QString::fromStdString(url_a), b_url = QString::fromStdString(url_b);
        int a = openVideo("vid1");
        int b = openVideo("vid2");
        QVERIFY(a >= 0 && b >= 0);

        // Opening vid2 left b as the shown tab, so a has to be brought back before its download is
        // started.
        QVERIFY(showTab(a));
        dialogs.saveAnswer = path("a");
        QVERIFY(click(form().Button23));
        QVERIFY(QTest::qWaitFor([&] { return memo() == "start " + a_url; }, 10000));
        QCOMPARE(rec(a).download_log, "start " + url_a);

        QVERIFY(showTab(b));
        // b has not downloaded yet: its window text is empty and its button enabled, although a's
        // download is still running.
        QCOMPARE(memo(), QString());
        QVERIFY(form().Button23->isEnabled());
        dialogs.saveAnswer = path("b");
        QVERIFY(click(form().Button23));
        QVERIFY(QTest::qWaitFor([&] { return memo() == "start " + b_url; }, 10000));

        // a's downloader finishes while b is shown: its output goes to a's log only.
        touch("a.go");
        const std::string done = "\nDownload finished.\n";
        // The wait looks at a's log and not at the window, which shows b at this moment. The line
        // break at the start of done is the one the script prints after its second half.
        QVERIFY(QTest::qWaitFor(
            [&] { return rec(a).download_log == "start " + url_a + " end " + url_a + done; },
            10000));
        QVERIFY(QTest::qWaitFor([&] { return !form().model().DownloadRunning(a); }, 10000));
        QVERIFY(settled());
        QCOMPARE(memo(), "start " + b_url);
        QCOMPARE(rec(b).download_log, "start " + url_b);
        QVERIFY(!form().Button23->isEnabled()); // b still downloads

        // The live window shows each chunk as a new line; the log joins them.
        touch("b.go");
        QVERIFY(QTest::qWaitFor([&] { return memo().contains(" end " + b_url); }, 10000));
        QCOMPARE(memo().split('\n').mid(0, 2), (QStringList{"start " + b_url, " end " + b_url}));
        QVERIFY(QTest::qWaitFor([&] { return form().Button23->isEnabled(); }, 10000));

        const QString ended = "\nDownload finished.\n";
        // Showing a tab again fills the window from its log, so the two halves that arrived as
        // separate lines now stand on one line.
        QVERIFY(showTab(a));
        QCOMPARE(memo(), "start " + a_url + " end " + a_url + ended);
        QVERIFY(form().Button23->isEnabled());
        QVERIFY(showTab(b));
        QCOMPARE(memo(), "start " + b_url + " end " + b_url + ended);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The downloader's errors join its output, the bar follows its progress lines and the
    // window ends with how it ended.
    void downloadWindowShowsErrorsProgressAndEnd() {
        test::FakeDialogs dialogs;
        dialogs.saveAnswer = path("clip");
        // The target is the only argument here, so $1 is the clip path. Waiting for clip.go holds
        // the download open while the progress and the disabled button are checked; the script
        // then fails with status 1.
        test::RecordingScript downloader(path("dl"), path("dl.rec"),
                                         "printf '[download]  45.3%% of 1.00MiB\\n'\n"
                                         "printf 'ERROR: unable to write data\\n' >&2\n"
                                         "while [ ! -e \"$1.go\" ]; do sleep 0.05; done\n"
                                         "exit 1");
        setYdl(Quoted(downloader.path()) + " {TARGET}");
        int t = openVideo("vid1");
        QVERIFY(t >= 0);
        QVERIFY(click(form().Button23));
        QVERIFY(
            QTest::qWaitFor([&] { return memo().contains("ERROR: unable to write data"); }, 10000));
        QVERIFY(memo().contains("[download]  45.3% of 1.00MiB"));
        // The bar counts tenths of a percent: 45.3% is 453.
        QCOMPARE(app->form6().ProgressBar1->value(), 453);
        QVERIFY(!form().Button23->isEnabled());

        touch("clip.go");
        QVERIFY(QTest::qWaitFor(
            [&] { return memo().endsWith("\nDownload failed (exit status 1)."); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return form().Button23->isEnabled(); }, 10000));
        QVERIFY(QString::fromStdString(rec(t).download_log)
                    .endsWith("ERROR: unable to write data\nDownload failed (exit status 1).\n"));
        // Shown again, from the log.
        QVERIFY(openVideo("vid2") >= 0);
        // Going to another tab and back must restore the bar as well as the text, so the last
        // progress is not lost with the switch.
        QVERIFY(showTab(t));
        QVERIFY(memo().endsWith("Download failed (exit status 1).\n"));
        QCOMPARE(app->form6().ProgressBar1->value(), 453);
        // The failure is said once, with the downloader's last words, as the window may be
        // closed.
        QCOMPARE(dialogs.messages, QStringList{"Download failed (exit status 1).\n\nCommand: " +
                                               downloader.path() + " " + path("clip") +
                                               "\n\nIt said:\n[download]  45.3% of 1.00MiB\n"
                                               "ERROR: unable to write data"});
    }

    // The save dialog starts in the Downloads folder, or in the home folder without one, with
    // the title as a name a file can have.
    void saveDialogStartsInDownloads_data() {
        QTest::addColumn<bool>("downloads");
        QTest::newRow("Downloads folder") << true;
        QTest::newRow("no Downloads folder: home") << false;
    }
    void saveDialogStartsInDownloads() {
        QFETCH(bool, downloads);
        test::FakeDialogs dialogs;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Guards the next line, which may delete this folder with its contents: the test goes no
        // further unless the folder lies inside the test's own home.
        QVERIFY2(folder.startsWith(env->home() + "/"), qPrintable(folder));
        // The case without the folder also passes when there was none to begin with, since
        // removeRecursively() then reports success.
        QVERIFY(downloads ? QDir().mkpath(folder) : QDir(folder).removeRecursively());
        int t = openVideo("ttl");
        QVERIFY(t >= 0);
        // No answer is set, so the dialog is cancelled: the suggested path is recorded and no
        // process starts.
        QVERIFY(click(form().Button23));
        const QString in = downloads ? folder : QDir::homePath();
        QCOMPARE(dialogs.suggestedNames, QStringList{in + "/a_b__c_d"});
        QCOMPARE(form().model().processes().size(), 0);
    }

    // mpv says why it stopped on stdout: that reaches the message, without its colours.
    void playerReasonOnStdoutReachesTheMessage() {
        test::FakeDialogs dialogs;
        // The second line carries terminal colour sequences around its text. The expected message
        // has the bare text, keeps the order of the lines and drops the final line break.
        test::RecordingScript player(
            path("player"), path("player.rec"),
            "printf 'Playing: %s\\n' \"$1\"\n"
            "printf '\\033[1;31m[ytdl_hook] ERROR: Video unavailable\\033[0m\\n'\n"
            "printf 'Exiting... (Errors when loading file)\\n'\n"
            "exit 2");
        setCmd(Quoted(player.path()) + " {URL}");
        QVERIFY(openVideo("vid1") >= 0);
        QVERIFY(click(form().Button9));
        QVERIFY(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 10000));
        QCOMPARE(dialogs.messages,
                 QStringList{"The player stopped with an error (exit status 2).\n\nCommand: " +
                             player.path() + " " + Watch("vid1") +
                             "\n\nIt said:\nPlaying: " + Watch("vid1") +
                             "\n[ytdl_hook] ERROR: Video unavailable\n"
                             "Exiting... (Errors when loading file)"});
        QVERIFY(waitPlayButtonsBack());
    }

    // A megabyte without a line break: the window and the log keep only their end, and the end
    // of the download is still said.
    void downloadWithoutLineBreaksStaysBounded() {
        test::FakeDialogs dialogs;
        dialogs.saveAnswer = path("clip");
        // Prints one million x characters and no line break, so cutting the output at line ends
        // would never find a place to cut.
        test::RecordingScript downloader(path("dl"), path("dl.rec"),
                                         "head -c 1000000 /dev/zero | tr '\\0' x");
        setYdl(Quoted(downloader.path()));
        int t = openVideo("vid1");
        QVERIFY(t >= 0);
        QVERIFY(click(form().Button23));
        QVERIFY(QTest::qWaitFor([&] { return memo().endsWith("\nDownload finished."); }, 20000));
        QVERIFY(memo().size() <= int(kDownloadLogLimit));
        QVERIFY(rec(t).download_log.size() <= kDownloadLogLimit);
        // The mark at the start says that earlier output was dropped, and it counts towards the
        // limit checked above.
        QVERIFY(rec(t).download_log.starts_with(kDroppedMark));
        int longest = 0;
        for (const QString& line : memo().split('\n'))
            longest = std::max(longest, int(line.size()));
        // The window has to break the endless line itself, into pieces of at most 1000 characters.
        QVERIFY2(longest <= 1000, qPrintable(QString::number(longest)));
        QVERIFY(app->form6().Label1->text().contains("256 KB"));
    }

    // A player that fails on its own says why; one the user stops does not.
    void failingPlayerSaysWhy() {
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"),
                                     "echo 'Errors when loading file' >&2; exit 2");
        setCmd(Quoted(player.path()) + " {URL}");
        int t = openVideo("vid1");
        QVERIFY(t >= 0);
        QVERIFY(click(form().Button9));
        QVERIFY(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 10000));
        QCOMPARE(dialogs.messages,
                 QStringList{"The player stopped with an error (exit status 2).\n\nCommand: " +
                             player.path() + " " + Watch("vid1") +
                             "\n\nIt said:\nErrors when loading file"});
        QVERIFY(waitPlayButtonsBack());

        // This one also writes to stderr, so there would be text to report. It is ended by Stop,
        // and that alone must keep the message away.
        test::RecordingScript quiet(path("quiet"), path("quiet.rec"),
                                    "echo 'playing' >&2; exec sleep 30");
        setCmd(Quoted(quiet.path()) + " {URL}");
        QVERIFY(click(form().Button9));
        QVERIFY(quiet.WaitForRecord());
        QVERIFY(click(form().Button19));
        QVERIFY(waitPlayButtonsBack());
        QTest::qWait(100); // a message of the stop would have come with the buttons
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void closingTheProgramEndsPlayersAndDownloads() {
        test::FakeDialogs dialogs;
        dialogs.saveAnswer = path("b");
        test::RecordingScript player(path("player"), path("player.rec"), "exec sleep 30");
        test::RecordingScript downloader(path("dl"), path("dl.rec"), "exec sleep 30");
        setCmd(Quoted(player.path()) + " {URL}");
        setYdl(Quoted(downloader.path()) + " {URL}");
        QVERIFY(openVideo("vid1") >= 0);
        QVERIFY(click(form().Button9));
        // The player's tab is now in the background, so closing has to reach processes beyond
        // those of the shown tab.
        QVERIFY(openVideo("vid2") >= 0);
        QVERIFY(click(form().Button23));
        // Both scripts must have recorded themselves before the close; otherwise their pids would
        // not be known to the checks after it.
        QVERIFY(player.WaitForRecord());
        QVERIFY(downloader.WaitForRecord());
        QVERIFY(Alive(player.Pid()));
        QVERIFY(Alive(downloader.Pid()));

        QVERIFY(form().close());
        QCOMPARE(closed, 1);
        // Told to end at once; the window does not wait for them.
        QTRY_VERIFY(!Alive(player.Pid()));
        QTRY_VERIFY(!Alive(downloader.Pid()));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void addToCustomPlaylist() {
        int t = openVideo("p2&list=PL1&index=2");
        QVERIFY(t >= 0);
        QVERIFY(!app->form9().isVisible());
        QVERIFY(form().Button29->isEnabled());
        QVERIFY(click(form().Button29));
        // The second click adds the same video again: the playlist keeps duplicates, and the list
        // box shows one row for each.
        QVERIFY(click(form().Button29));
        // The entry holds the bare video id: the list and index parts of the opened code are left
        // out.
        const cp_entry expected{"p2", "Second video"};
        QCOMPARE(custom_playlist().entries(), (std::vector<cp_entry>{expected, expected}));
        QCOMPARE(app->form9().ListBox1->count(), 2);
        QCOMPARE(app->form9().ListBox1->item(0)->text(), QString("Second video"));
        QCOMPARE(app->form9().ListBox1->item(1)->text(), QString("Second video"));
    }
};

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this .cpp file and not in a header.
QTEST_MAIN(TestForm1Tools)
#include "test_form1_tools.moc"
