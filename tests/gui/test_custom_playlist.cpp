/*
 * Drives the custom playlist model and its window TForm9 together, checking after an action that
 * the model's titles and the list box rows still agree. Button handlers are mostly called directly
 * as methods; real mouse and key events are used where the event path itself is under test.
 * FakeDialogs records messages and supplies file names, FakeTabHost records tab calls, and
 * RecordingScript stands in for the external player. The tests share the default playlist path,
 * the HOME folder and the SettingsStore singleton, so init clears the default file before each run
 * and the player tests set their own command first.
 */
#include "gui/playlist_window.h"
#include "model/custom_playlist.h"
#include "model/settings.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fake_tab_host.h"
#include "support/recording_script.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace kivo;

namespace {

// Goes into the environment in initTestCase and is also the prefix of the expected watch
// addresses, so both sides of those comparisons come from this one constant.
const QString kOrigin = "http://127.0.0.1:9";

// A failing QVERIFY in here returns from this helper only: the failure is recorded, but the
// calling test goes on. The QFile closes on return, so the bytes are on disk before the caller
// makes anything read them. Empty data passes, as 0 bytes written equals size 0.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(data) == data.size());
}

QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Reads the model, where Rows reads the widget; comparing the two shows that an edit reached both.
QStringList Titles(const CustomPlaylist& list) {
    QStringList out;
    for (const auto& e : list.entries())
        out << QString::fromStdString(e.title);
    return out;
}

// Looks at the selection, not at currentRow, because a list can have a current row while nothing
// is selected. Gives -1 for no selection.
int Selected(const QListWidget* list) {
    auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace

class TestCustomPlaylist : public QObject {
    Q_OBJECT
private slots:
    // HOME has to be set before EnsureConfigDir, so that the folder is made under the temporary
    // home and not the real one. Qt Test runs this once, ahead of the other slots.
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("KIVO_SITE_ORIGIN", kOrigin.toUtf8());
        QVERIFY(EnsureConfigDir());
    }
    // Runs before each test function and each data row. TForm9 loads the default playlist when it
    // is built, so a file left by an earlier test would otherwise fill the next window.
    void init() { QFile::remove(CustomPlaylist::DefaultPath()); }

    // The rows separate a refused file from an accepted one with no entries: an empty file is
    // refused, a header alone is accepted. In the row with a CR of its own, the first CR ends the
    // header and the CR LF ends an empty title, so "t" becomes its code and "c" is left without a
    // partner and dropped.
    void parse_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("pairs"); // title, code, title, code...
        QTest::newRow("empty file") << QByteArray() << false << QStringList{};
        QTest::newRow("header differs in case")
            << QByteArray("; kivo playlist\nt\nc\n") << false << QStringList{};
        QTest::newRow("header with trailing blank")
            << QByteArray("; KIVO playlist \nt\nc\n") << false << QStringList{};
        QTest::newRow("CR LF line ends")
            << QByteArray("; KIVO playlist\r\nt\r\nc\r\n") << true << QStringList{"t", "c"};
        // A CR alone ends a line too: the header line is whole, an empty title follows.
        QTest::newRow("header, then a CR of its own")
            << QByteArray("; KIVO playlist\r\r\nt\nc\n") << true << QStringList{"", "t"};
        QTest::newRow("CR-only line ends")
            << QByteArray("; KIVO playlist\rt\rc\r") << true << QStringList{"t", "c"};
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF; KIVO playlist\nt\nc\n") << true << QStringList{"t", "c"};
        QTest::newRow("header only") << QByteArray("; KIVO playlist\n") << true << QStringList{};
        // Lines pair up as title then code after the header; the third line has no code, so only
        // the first pair remains.
        QTest::newRow("three lines, one entry")
            << QByteArray("; KIVO playlist\nTitle\ncode1\nlonely\n") << true
            << QStringList{"Title", "code1"};
        QTest::newRow("empty lines are values") << QByteArray("; KIVO playlist\n\n\nT\nc&list=x\n")
                                                << true << QStringList{"", "", "T", "c&list=x"};
    }
    void parse() {
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);
        QFETCH(QStringList, pairs);
        auto entries = ParsePlaylist(data.toStdString());
        QCOMPARE(entries.has_value(), accepted);
        // A refused file has no entries to compare, and reading the empty optional further down
        // would be undefined.
        if (!entries)
            return;
        QStringList got;
        for (const auto& e : *entries)
            got << QString::fromStdString(e.title) << QString::fromStdString(e.code);
        QCOMPARE(got, pairs);
    }

    void lineBreaksSurviveSaveAndLoad() {
        QTemporaryDir dir;
        CustomPlaylist list;
        // Add takes the code first and the title second, the reverse of the order in the file.
        list.Add("c1", "two\nlines");
        list.Add("c\r\n2", "plain");
        list.Add("", "");
        const QString path = dir.filePath("p.txt");
        QVERIFY(list.SaveFile(path));
        CustomPlaylist fresh;
        QCOMPARE(fresh.LoadFile(path), PlaylistLoad::Loaded);
        // The entry with empty title and code counts too: it is written as two empty lines, which
        // read back as a pair.
        QCOMPARE(fresh.size(), 3);
        QCOMPARE(Titles(fresh), (QStringList{"two lines", "plain", ""}));
        QCOMPARE(fresh.at(0).code, std::string("c1"));
        // The two fields lose their breaks differently: in a title the break becomes a space, in a
        // code CR LF becomes %0D%0A. Either way the value fills one line, so the title and code
        // pairs after it stay in step. Loading does not turn the escapes back.
        QCOMPARE(fresh.at(1).code, std::string("c%0D%0A2"));
    }

    // A default playlist that is none is no list; the start of the program says where it
    // will be kept (the window shows nothing). An empty file holds nothing to keep.
    void defaultPlaylistAtStartUp_data() {
        // A column of its own, because a missing file and an empty one both carry an empty byte
        // array.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("kept");
        QTest::newRow("missing") << false << QByteArray() << QStringList{} << false;
        QTest::newRow("good") << true << QByteArray("; KIVO playlist\nA\na\nB\nb\n")
                              << QStringList{"A", "B"} << false;
        QTest::newRow("empty file") << true << QByteArray() << QStringList{} << false;
        QTest::newRow("wrong header")
            << true << QByteArray("KIVO\nA\na\n") << QStringList{} << true;
        // The whole pair A is loaded, yet the file still counts as not read in full, because
        // saving the list would lose the line B.
        QTest::newRow("a title without its code")
            << true << QByteArray("; KIVO playlist\nA\na\nB\n") << QStringList{"A"} << true;
    }
    void defaultPlaylistAtStartUp() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, rows);
        QFETCH(bool, kept);
        if (exists)
            WriteFile(CustomPlaylist::DefaultPath(), data);
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        // Put in beforehand to show that building the window replaces what the list held, even
        // when the file is missing or refused.
        list.Add("stale", "stale");
        TForm9 w(nullptr, list);
        QCOMPARE(Rows(w.ListBox1), rows);
        QCOMPARE(Titles(list), rows);
        QCOMPARE(dialogs.messages, QStringList{});
        const std::optional<UnreadFile> unread = list.UnreadDefault();
        QCOMPARE(unread.has_value(), kept);
        if (kept) {
            QCOMPARE(unread->path, CustomPlaylist::DefaultPath());
            // The file could be opened and its content was the trouble; unreadableDefaultPlaylist
            // covers the opposite case.
            QVERIFY(unread->opened);
        }
    }

    void unreadableDefaultPlaylist() {
        // A folder in the file's place makes opening fail whatever the user's rights are.
        QVERIFY(QDir().mkpath(CustomPlaylist::DefaultPath()));
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);
        const std::optional<UnreadFile> unread = list.UnreadDefault();
        // Removed before the checks, since a failing check leaves the function at once and the
        // QFile::remove in init does not delete a folder. The result was fetched first, while the
        // folder was still there.
        QDir().rmdir(CustomPlaylist::DefaultPath());
        QCOMPARE(dialogs.messages, QStringList{});
        QVERIFY(unread.has_value());
        QVERIFY(!unread->opened);
        QCOMPARE(w.ListBox1->count(), 0);
    }

    void saveDefaultRoundTrip() {
        CustomPlaylist list;
        // Saving an empty list still writes the header, so the file is accepted as a playlist at
        // the next load.
        QVERIFY(list.SaveDefault().written);
        QFile f(CustomPlaylist::DefaultPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("; KIVO playlist\n"));
        f.close();
        list.Add("v1&list=PL", "First");
        QVERIFY(list.SaveDefault().written);
        CustomPlaylist fresh;
        QCOMPARE(fresh.LoadDefault(), PlaylistLoad::Loaded);
        QCOMPARE(fresh.entries(), list.entries());
    }

    void editing() {
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);
        for (const char* t : {"A", "B", "C"}) {
            w.title->setText(t);
            w.code->setText(QString(t).toLower());
            w.Button1Click();
        }
        QCOMPARE(Rows(w.ListBox1), (QStringList{"A", "B", "C"}));

        // Up on the first row and Down on the last do nothing.
        w.ListBox1->setCurrentRow(0);
        w.Button9Click();
        QCOMPARE(Titles(list), (QStringList{"A", "B", "C"}));
        w.ListBox1->setCurrentRow(2);
        w.Button10Click();
        QCOMPARE(Titles(list), (QStringList{"A", "B", "C"}));
        w.Button9Click();
        QCOMPARE(Titles(list), (QStringList{"A", "C", "B"}));
        QCOMPARE(Rows(w.ListBox1), Titles(list));
        // The selection follows the moved entry: C went from row 2 to row 1, so the Down click
        // that follows moves C back and not B.
        QCOMPARE(Selected(w.ListBox1), 1);
        w.Button10Click();
        QCOMPARE(Titles(list), (QStringList{"A", "B", "C"}));
        QCOMPARE(Selected(w.ListBox1), 2);

        // A click fills the edit boxes; Store writes them back.
        w.ListBox1->setCurrentRow(1);
        w.ListBox1Click();
        QCOMPARE(w.title->text(), QString("B"));
        QCOMPARE(w.code->text(), QString("b"));
        w.title->setText("B2");
        w.code->setText("b2");
        w.Button2Click();
        // cp_entry is also filled code first, then title.
        QCOMPARE(list.at(1), (cp_entry{"b2", "B2"}));
        QCOMPARE(w.ListBox1->item(1)->text(), QString("B2"));

        // Delete of the last row selects the new last row; of the only row, nothing.
        w.ListBox1->setCurrentRow(2);
        w.Button3Click();
        QCOMPARE(Titles(list), (QStringList{"A", "B2"}));
        QCOMPARE(Selected(w.ListBox1), 1);
        w.ListBox1->setCurrentRow(0);
        w.Button3Click();
        // With A gone, B2 moves up to row 0 and is selected, so the next Delete needs no new
        // selection.
        QCOMPARE(Selected(w.ListBox1), 0);
        w.Button3Click();
        QCOMPARE(list.size(), 0);
        QCOMPARE(w.ListBox1->count(), 0);
        QCOMPARE(Selected(w.ListBox1), -1);
        QCOMPARE(w.title->text(), QString("B2")); // edit boxes keep their texts

        // Equal entries are not merged; the same code and title added twice give two rows.
        w.AddEntry("x", "X");
        w.AddEntry("x", "X");
        QCOMPARE(Rows(w.ListBox1), (QStringList{"X", "X"}));
        w.Button11Click();
        QCOMPARE(list.size(), 0);
        QCOMPARE(w.ListBox1->count(), 0);
    }

    void arrowKeysFillTheEditBoxes() {
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);
        w.AddEntry("a", "A");
        w.AddEntry("b", "B");
        w.AddEntry("c", "C");
        w.show();
        // The click below is aimed at an item's rectangle, so the window must be on screen and
        // laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListWidget* rows = w.ListBox1;
        // Item views take mouse events on their viewport, and visualItemRect is given in viewport
        // coordinates.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualItemRect(rows->item(0)).center());
        QCOMPARE(w.title->text(), QString("A"));

        QTest::keyClick(rows, Qt::Key_Down);
        QCOMPARE(Selected(rows), 1);
        QCOMPARE(w.title->text(), QString("B"));
        QCOMPARE(w.code->text(), QString("b"));

        // Store then changes the entry that is selected, not the one clicked before.
        w.title->setText("B2");
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(Titles(list), (QStringList{"A", "B2", "C"}));
        QCOMPARE(list.at(1), (cp_entry{"b", "B2"}));

        // The click on Button2 may have taken the keyboard focus away from the list.
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_End);
        QCOMPARE(Selected(rows), 2);
        QCOMPARE(w.code->text(), QString("c"));
    }

    // The text "ab" is looked for in "cab", "Abc" and "xyz", ignoring case. At the start of a
    // title only row 1 fits; anywhere in it, row 0 is the first hit and row 1 the second.
    void find_data() {
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<int>("found");
        QTest::newRow("begins with") << false << 1;
        QTest::newRow("anywhere") << true << 0;
    }
    void find() {
        QFETCH(bool, anywhere);
        QFETCH(int, found);
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);
        w.AddEntry("1", "cab");
        w.AddEntry("2", "Abc");
        w.AddEntry("3", "xyz");
        w.CheckBox1->setChecked(anywhere);
        w.Edit1->setText("ab");
        QCOMPARE(Selected(w.ListBox1), found);
        // ">" goes on to the next match; with only "Abc" matching it wraps back to it.
        w.Button14Click();
        QCOMPARE(Selected(w.ListBox1), 1);
        w.Button14Click();
        // Searching anywhere, the step from row 1 passes "xyz" and wraps to row 0; otherwise row 1
        // is the only hit and stays selected.
        QCOMPARE(Selected(w.ListBox1), anywhere ? 0 : 1);
        w.Edit1->setText("zz");
        QCOMPARE(Selected(w.ListBox1), -1);
    }

    void loadAndSave() {
        QTemporaryDir dir;
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);

        w.Button8Click(); // empty list: no dialog at all
        QVERIFY(dialogs.suggestedNames.isEmpty());
        QVERIFY(dialogs.messages.isEmpty());

        w.AddEntry("keep", "Keep");
        const QString bad = dir.filePath("bad");
        WriteFile(bad, "; KIVO Playlist\nT\nc\n");
        const QString empty = dir.filePath("empty");
        WriteFile(empty, "");
        // The first two files open but are refused by content, the third cannot be opened, hence
        // the two different messages. A failed load must leave the entry "Keep" in place.
        for (const QString& path : {bad, empty, dir.filePath("missing")}) {
            dialogs.openAnswer = path;
            w.Button7Click();
        }
        QCOMPARE(dialogs.messages, (QStringList{"Not a KIVO playlist.", "Not a KIVO playlist.",
                                                "Cannot open file."}));
        QCOMPARE(Rows(w.ListBox1), QStringList{"Keep"});

        dialogs.messages.clear();
        const QString good = dir.filePath("good");
        WriteFile(good, "; KIVO playlist\nT1\nc1\nT2\nc2\n");
        dialogs.openAnswer = good;
        w.Button7Click();
        // A good file replaces the list and is not appended to it: "Keep" is gone.
        QCOMPARE(Rows(w.ListBox1), (QStringList{"T1", "T2"}));
        QCOMPARE(list.at(1).code, std::string("c2"));

        // The folder "nodir" does not exist, so the file cannot be created. The list stays as it
        // was, and the second save writes it in full.
        dialogs.saveAnswer = dir.filePath("nodir/out");
        w.Button8Click();
        QCOMPARE(dialogs.messages, QStringList{"Cannot write file."});
        dialogs.saveAnswer = dir.filePath("out");
        w.Button8Click();
        QFile out(dialogs.saveAnswer);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("; KIVO playlist\nT1\nc1\nT2\nc2\n"));
    }

    void doubleClickOpensTab() {
        test::FakeDialogs dialogs;
        test::FakeTabHost host;
        CustomPlaylist list;
        TForm9 w(&host, list);
        // The list is still empty, so there is nothing to open and the host must not be called.
        w.ListBox1DblClick();
        QVERIFY(host.calls.isEmpty());
        w.AddEntry("v1&list=PL", "One");
        w.ListBox1->setCurrentRow(0);
        w.ListBox1DblClick();
        // The tab is opened before the load starts, and the code is passed whole with its list
        // part.
        QCOMPARE(host.calls, (QStringList{"NewTab 1 1", "StartVideoLoad v1&list=PL 0"}));
    }

    void playPassesCodesUnchanged_data() {
        QTest::addColumn<int>("button"); // 4 Play, 5 Play all, 12 from this video
        QTest::addColumn<QStringList>("args");
        // The code is set in right after "v=", so its own "&list=" becomes a further parameter of
        // the address.
        const QString a = kOrigin + "/watch?v=a&list=PL";
        // The list part stays; only what cannot stand in an address is escaped.
        const QString b = kOrigin + "/watch?v=b%20c%27%22";
        // Row 1, the last, is selected in the test. Play takes that row alone, Play all starts at
        // row 0 whatever is selected, and button 12 runs from the selected row to the end, which
        // here is again just B.
        QTest::newRow("play") << 4 << QStringList{b};
        QTest::newRow("play all") << 5 << QStringList{a, b};
        QTest::newRow("from this video") << 12 << QStringList{b};
    }
    void playPassesCodesUnchanged() {
        QFETCH(int, button);
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        // With exec the shell is replaced by sleep under the same process id, so the recorded id
        // remains that of the running player.
        test::RecordingScript script(dir.filePath("player"), dir.filePath("rec"), "exec sleep 30");
        SettingsStore::instance().setCmd(("'" + script.path() + "' {URL}").toStdString());
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        // Declared outside the block because it is needed after the window has been destroyed.
        qint64 pid = -1;
        {
            TForm9 w(nullptr, list);
            w.AddEntry("a&list=PL", "A");
            w.AddEntry("b c'\"", "B");
            w.ListBox1->setCurrentRow(1);
            if (button == 4)
                w.Button4Click();
            else if (button == 5)
                w.Button5Click();
            else
                w.Button12Click();
            QVERIFY(!w.Button4->isEnabled());
            QVERIFY(!w.Button5->isEnabled());
            QVERIFY(!w.Button12->isEnabled());
            QVERIFY(w.Button6->isEnabled());
            // The player is a separate process, so its arguments and id can be read only once it
            // has written its record.
            QVERIFY(script.WaitForRecord());
            QCOMPARE(script.Arguments(), args);
            pid = script.Pid();
            QCOMPARE(qint64(w.player().pid()), pid);
            // Still running: nothing gives the buttons back.
            QTest::qWait(100);
            QVERIFY(w.Button6->isEnabled());
        }
        // The window is gone; its player is not (one that was ended would be gone by now).
        QTest::qWait(50);
        // Signal 0 delivers nothing and only tells whether the process exists. The SIGKILL after
        // it ends the player, which would otherwise sleep on past the test.
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), 0);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    void stopAndWatcher() {
        QTemporaryDir dir;
        test::RecordingScript slow(dir.filePath("slow"), dir.filePath("srec"), "exec sleep 30");
        test::RecordingScript quick(dir.filePath("quick"), dir.filePath("qrec"));
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);
        w.AddEntry("a", "A");
        w.ListBox1->setCurrentRow(0);

        SettingsStore::instance().setCmd(("'" + slow.path() + "' {URL}").toStdString());
        w.Button4Click();
        // Waits until the script has really run, so that Stop meets a live player and not one
        // still starting.
        QVERIFY(slow.WaitForRecord());
        QVERIFY(w.player().Running());
        w.Button6Click();
        QVERIFY(w.Button4->isEnabled());
        QVERIFY(!w.Button6->isEnabled());
        // The buttons change within the Stop click, but the process takes a moment to end, so only
        // this check is repeated.
        QTRY_VERIFY(!w.player().Running());

        // A player that ends by itself gives the buttons back.
        SettingsStore::instance().setCmd(("'" + quick.path() + "' {URL}").toStdString());
        w.Button5Click();
        // Checked before the event loop runs again, so even a player that has already ended cannot
        // have switched the buttons back yet.
        QVERIFY(w.Button6->isEnabled());
        QTRY_VERIFY(w.Button4->isEnabled());
        QVERIFY(!w.Button6->isEnabled());

        // A failed start shows the message, with what was tried; the buttons come back right
        // after it.
        SettingsStore::instance().setCmd("/nonexistent/player {URL}");
        w.Button4Click();
        QCOMPARE(dialogs.messages,
                 QStringList{"Could not start external player.\n\nCommand: /nonexistent/player " +
                             kOrigin + "/watch?v=a" +
                             "\nProblem: program \"/nonexistent/player\" not found\n"
                             "Set the player command (CMD) in Prefs (the \"?\" button)."});
        // The play buttons are still off when the click handler returns; they come back only once
        // events are processed, which QTRY_VERIFY does.
        QVERIFY(!w.Button4->isEnabled());
        QTRY_VERIFY(w.Button4->isEnabled());
    }

    void layout() {
        test::FakeDialogs dialogs;
        CustomPlaylist list;
        TForm9 w(nullptr, list);
        QCOMPARE(w.objectName(), QString("Form9"));
        QCOMPARE(w.windowTitle(), QString("Custom playlist"));
        QCOMPARE(w.Button12->toolTip(), QString("Play all videos, from this video"));
        QVERIFY(!w.Button6->isEnabled());
        w.show();
        w.resize(700, 400);
        // The list takes the full width and the height below y 103: 400 - 103 = 297. The check is
        // repeated because a shown window may get its new size only after some events.
        QTRY_COMPARE(w.ListBox1->geometry(), QRect(0, 103, 700, 297));
    }

private:
    // A member, so that the folder outlives the tests; it is deleted together with the test
    // object.
    QTemporaryDir home_;
};

// Creates the application object before the test object, so HOME is changed only after the
// application exists. The .moc file must be included here because the Q_OBJECT class is defined in
// a source file and not in a header.
QTEST_MAIN(TestCustomPlaylist)
#include "test_custom_playlist.moc"
