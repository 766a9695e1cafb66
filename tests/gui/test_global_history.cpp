#include "gui/history_window.h"
#include "model/global_history.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fake_tab_host.h"
#include "support/list_rows.h"
#include "support/test_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;
using kivo::test::FakeDialogs;
using kivo::test::FakeTabHost;
using kivo::test::Rows;
using kivo::test::RowsWithoutTimes;
using kivo::test::RowsShowWhole;
using kivo::test::Selected;

namespace {

QByteArray FileText() {
    QFile f(GlobalHistory::FilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QByteArray& data) {
    QFile f(GlobalHistory::FilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QListWidget* List(TForm10& form) {
    return form.findChild<QListWidget*>("ListBox1");
}

} // namespace

class TestGlobalHistory : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir(ConfigDir()).removeRecursively();
        QVERIFY(EnsureConfigDir());
    }

    void add_data() {
        QTest::addColumn<QStringList>("adds"); // title|url|kind triples, oldest first
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("marks, newest first")
            << QStringList{"S|https://site.test/results?q=a|0", "V|abc|1", "P|abc&list=PL1|1"}
            << QStringList{"[P] P", "[V] V", "[S] S"};
        QTest::newRow("same page twice is one entry, moved to the top")
            << QStringList{"A|L1|0", "B|L2|0", "A|L1|0"} << QStringList{"[S] A", "[S] B"};
        QTest::newRow("from the middle") << QStringList{"A|a|1", "B|b|1", "C|c|1", "D|d|1", "B|b|1"}
                                         << QStringList{"[V] B", "[V] D", "[V] C", "[V] A"};
        QTest::newRow("new title is a second entry")
            << QStringList{"A|L1|0", "A2|L1|0"} << QStringList{"[S] A2", "[S] A"};
        QTest::newRow("case counts")
            << QStringList{"a|L|0", "A|L|0"} << QStringList{"[S] A", "[S] a"};
    }
    void add() {
        QFETCH(QStringList, adds);
        QFETCH(QStringList, rows);
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        for (const QString& a : adds) {
            const QStringList f = a.split('|');
            form.AddGlobalHistory(f[0].toStdString(), f[1].toStdString(), f[2] == "1");
        }
        // Each page says when it was loaded: now.
        int times = 0;
        QCOMPARE(RowsWithoutTimes(List(form), &times), rows);
        QCOMPARE(times, rows.size());
        const QString now = QTime::currentTime().toString("HH:mm");
        QVERIFY2(List(form)->item(0)->text().startsWith(now) ||
                     List(form)->item(0)->text().startsWith(
                         QTime::currentTime().addSecs(-60).toString("HH:mm")),
                 qPrintable(List(form)->item(0)->text()));
        // Every add is saved with its time, and a fresh window shows the same list.
        form.FlushHistory();
        TForm10 again(&host);
        QCOMPARE(Rows(List(again)), Rows(List(form)));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void fileFormat() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        form.AddGlobalHistory("Search", "https://site.test/results?q=x", false);
        form.AddGlobalHistory("Clip", "abc&list=PL1", true);
        form.FlushHistory();
        QCOMPARE(FileText(), QByteArray("0\nSearch\nhttps://site.test/results?q=x\n"
                                        "1\nClip\nabc&list=PL1\n"));
    }

    void load_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("seven lines give two entries")
            << QByteArray("0\nA\nL1\n1\nB\nb\n1\n") << QStringList{"[V] B", "[S] A"};
        QTest::newRow("kind 2 or empty is a watch page")
            << QByteArray("2\nA\na&list=P\n\nB\nb\n0\nC\nL\n")
            << QStringList{"[S] C", "[V] B", "[P] A"};
        QTest::newRow("no final line feed") << QByteArray("0\nA\nL1") << QStringList{"[S] A"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("empty title and address kept")
            << QByteArray("0\n\n\n") << QStringList{"[S] "};
    }
    void load() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        WriteFile(file);
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        QCOMPARE(RowsWithoutTimes(List(form)), rows);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A line break in a title or address must not shift the groups after it.
    void roundTripWithLineBreaks() {
        GlobalHistory h;
        h.Add({"two\nlines", "https://site.test/c\n1\nx", false});
        h.Add({"after", "abc&list=PL1", true});
        QVERIFY(h.Save().written);
        GlobalHistory fresh;
        QCOMPARE(fresh.Load(), GlobalHistory::LoadResult::Loaded);
        QCOMPARE(fresh.count(), 2);
        QCOMPARE(fresh.entries()[0].title, std::string("two lines"));
        QCOMPARE(fresh.entries()[0].is_video, false);
        QVERIFY(fresh.entries()[1] == (ghevent{"after", "abc&list=PL1", true}));
    }

    void missingFileIsEmpty() {
        GlobalHistory h;
        h.Add({"x", "y", true});
        QCOMPARE(h.Load(), GlobalHistory::LoadResult::Missing);
        QCOMPARE(h.count(), 0);
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        QCOMPARE(List(form)->count(), 0);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void unreadableFile() {
        // A folder in the file's place cannot be opened as a file, even by root.
        QVERIFY(QDir().mkpath(GlobalHistory::FilePath()));
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        // Said once at the start of the program, not by the window.
        QCOMPARE(dialogs.messages, QStringList{});
        QCOMPARE(List(form)->count(), 0);
        const std::optional<UnreadFile> unread = form.history().Unread();
        QVERIFY(unread.has_value());
        QCOMPARE(unread->path, GlobalHistory::FilePath());
        QVERIFY(!unread->opened);
    }

    // A save that keeps failing is reported once, not at every page; a save that works again
    // makes the next failure count as new.
    void saveFailureKeepsEntries() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        form.AddGlobalHistory("A", "a", true);
        form.FlushHistory();
        QVERIFY(QFile::remove(GlobalHistory::FilePath()));
        QVERIFY(QDir().mkpath(GlobalHistory::FilePath()));
        form.AddGlobalHistory("B", "b", true);
        form.FlushHistory();
        QCOMPARE(dialogs.messages, QStringList{"Cannot save history."});
        form.AddGlobalHistory("B2", "b2", true);
        form.AddGlobalHistory("B3", "b3", true);
        form.FlushHistory();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(form.history().count(), 4);
        QCOMPARE(RowsWithoutTimes(List(form)), (QStringList{"[V] B3", "[V] B2", "[V] B", "[V] A"}));
        // The next change tries again.
        QVERIFY(QDir(GlobalHistory::FilePath()).removeRecursively());
        form.AddGlobalHistory("C", "c", true);
        form.FlushHistory();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(FileText(), QByteArray("1\nA\na\n1\nB\nb\n1\nB2\nb2\n1\nB3\nb3\n1\nC\nc\n"));
        QVERIFY(QFile::remove(GlobalHistory::FilePath()));
        QVERIFY(QDir().mkpath(GlobalHistory::FilePath()));
        form.AddGlobalHistory("D", "d", true);
        form.FlushHistory();
        QCOMPARE(dialogs.messages, (QStringList{"Cannot save history.", "Cannot save history."}));
    }

    // Only the newest entries are kept, from the file and while adding; the window lists them.
    void boundedToTheNewest() {
        const int max = int(GlobalHistory::kMaxEntries);
        QByteArray file;
        for (int i = 0; i < max + 5; ++i)
            file += "1\nT" + QByteArray::number(i) + "\nc" + QByteArray::number(i) + "\n";
        WriteFile(file);
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        QCOMPARE(form.history().count(), max);
        QCOMPARE(form.history().entries().front(), (ghevent{"T5", "c5", true}));
        QCOMPARE(List(form)->count(), max);
        QCOMPARE(List(form)->item(0)->text(), "[V] T" + QString::number(max + 4));
        QCOMPARE(List(form)->item(max - 1)->text(), QString("[V] T5"));

        form.AddGlobalHistory("New", "new", false);
        QCOMPARE(form.history().count(), max);
        QCOMPARE(form.history().entries().front().title, std::string("T6"));
        QCOMPARE(List(form)->count(), max);
        QCOMPARE(RowsWithoutTimes(List(form)).first(), QString("[S] New"));
        QCOMPARE(List(form)->item(max - 1)->text(), QString("[V] T6"));
        // A page seen again moves up and pushes nothing out.
        form.AddGlobalHistory("T6", "c6", true);
        QCOMPARE(form.history().count(), max);
        // Seen now: its line says so.
        QCOMPARE(RowsWithoutTimes(List(form)).first(), QString("[V] T6"));
        QVERIFY(List(form)->item(0)->text() != "[V] T6");
        QCOMPARE(List(form)->item(max - 1)->text(), QString("[V] T7"));

        form.FlushHistory();
        GlobalHistory saved;
        QCOMPARE(saved.Load(), GlobalHistory::LoadResult::Loaded);
        QCOMPARE(saved.count(), max);
        QCOMPARE(saved.entries().front().title, std::string("T7"));
        QCOMPARE(saved.entries().back(), (ghevent{"T6", "c6", true}));
        QVERIFY(dialogs.messages.isEmpty());
        // Cut to the newest on purpose: that is no file to keep aside.
        QCOMPARE(QDir(ConfigDir()).entryList({"history.unreadable*"}), QStringList{});
    }

    // A file that did not read whole is moved aside, byte for byte, before the first save.
    void partlyReadFileIsKept_data() {
        QTest::addColumn<QByteArray>("file"); // null: a folder in the file's place
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("a kind line that is no kind")
            << QByteArray("0\nA\na\nx\nB\nb\n") << QStringList{"[V] B", "[S] A"};
        QTest::newRow("last entry cut short")
            << QByteArray("0\nA\na\n1\nB\n") << QStringList{"[S] A"};
        QTest::newRow("random bytes")
            << QByteArray("\x8f\x00\xc3\n\x01\xff\xfe\x80", 8) << QStringList{};
        QTest::newRow("a folder in its place") << QByteArray() << QStringList{};
    }
    void partlyReadFileIsKept() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        if (file.isNull())
            QVERIFY(QDir().mkpath(GlobalHistory::FilePath() + "/inside"));
        else
            WriteFile(file);
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        QCOMPARE(RowsWithoutTimes(List(form)), rows);
        QCOMPARE(QDir(ConfigDir()).entryList({"history.*"}), QStringList{});
        // Where it will be kept is known, for the start of the program to say.
        const std::optional<UnreadFile> unread = form.history().Unread();
        QVERIFY(unread.has_value());
        QCOMPARE(unread->path, GlobalHistory::FilePath());
        QCOMPARE(unread->opened, !file.isNull());
        QVERIFY(!unread->moved);

        form.AddGlobalHistory("New", "new", true);
        form.FlushHistory();
        const QStringList aside = QDir(ConfigDir()).entryList({"history.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        const QString kept = ConfigDir() + aside.first();
        QCOMPARE(kept, unread->kept_as);
        if (file.isNull())
            QVERIFY(QFileInfo::exists(kept + "/inside"));
        else
            QCOMPARE(test::ReadBytes(kept), file);
        QCOMPARE(dialogs.messages, QStringList{});
        // What was read is saved with the new entry; the next save moves nothing more.
        QCOMPARE(RowsWithoutTimes(List(form)), QStringList{"[V] New"} + rows);
        form.AddGlobalHistory("Newer", "newer", true);
        form.FlushHistory();
        QCOMPARE(QDir(ConfigDir()).entryList({"history.unreadable-*"}).size(), 1);
        QCOMPARE(dialogs.messages, QStringList{});
        GlobalHistory saved;
        saved.Load();
        QCOMPARE(saved.count(), rows.size() + 2);
    }

    void clearLeavesEmptyFile() {
        FakeDialogs dialogs;
        FakeTabHost host;
        {
            TForm10 form(&host);
            form.AddGlobalHistory("A", "a", true);
            form.AddGlobalHistory("B", "L", false);
            // Asked first, with the count; No keeps everything.
            dialogs.confirmAnswer = false;
            form.findChild<QPushButton*>("Button3")->click();
            QCOMPARE(dialogs.confirmations,
                     QStringList{"Clear history|Remove all 2 entries of the history?"});
            QCOMPARE(form.history().count(), 2);
            dialogs.confirmAnswer = true;
            form.findChild<QPushButton*>("Button3")->click();
            QCOMPARE(List(form)->count(), 0);
            QCOMPARE(form.history().count(), 0);
        }
        QVERIFY(QFile::exists(GlobalHistory::FilePath()));
        QCOMPARE(FileText(), QByteArray());
        TForm10 next(&host);
        QCOMPARE(List(next)->count(), 0);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(dialogs.confirmations.size(), 2); // the No, then the Yes
    }

    // A (oldest), B, C (newest) all containing "x": lines are C=0, B=1, A=2.
    void findWalk() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        form.AddGlobalHistory("A x", "a", true);
        form.AddGlobalHistory("B x", "b", true);
        form.AddGlobalHistory("C x", "c", true);
        form.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        auto* next = form.findChild<QPushButton*>("Button2");
        auto* prev = form.findChild<QPushButton*>("Button1");
        QTest::keyClicks(form.findChild<QLineEdit*>("Edit1"), "x");
        QCOMPARE(Selected(List(form)), 2); // A, the bottom line
        next->click();
        QCOMPARE(Selected(List(form)), 1); // B
        next->click();
        QCOMPARE(Selected(List(form)), 0); // C
        next->click();
        QCOMPARE(Selected(List(form)), 2); // wraps to A
        next->click();
        next->click();
        prev->click();
        QCOMPARE(Selected(List(form)), 1); // from C back to B
        prev->click();
        prev->click();
        QCOMPARE(Selected(List(form)), 0); // past A wraps to C
    }

    void findModesAndMisses() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        form.AddGlobalHistory("My cats", "a", true);
        form.AddGlobalHistory("Cats and dogs", "b", true);
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        auto* in = form.findChild<QCheckBox*>("CheckBox1");
        QTest::keyClicks(edit, "CAT");
        QCOMPARE(Selected(List(form)), 0); // "Cats and dogs" begins with it
        form.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(Selected(List(form)), 0); // the only match at the start
        in->setChecked(true);
        QCOMPARE(Selected(List(form)), 0); // still matches, stays
        form.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(Selected(List(form)), 1); // "My cats" now matches too
        QTest::keyClicks(edit, "fish");
        QCOMPARE(Selected(List(form)), -1);
        // Clearing the text does nothing at all, the selection stays cleared.
        edit->clear();
        QCOMPARE(Selected(List(form)), -1);
    }

    // Clearing keeps the find position: the next search goes on from where the last one hit.
    void clearKeepsFindPosition() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        for (const char* t : {"x1", "x2", "x3"})
            form.AddGlobalHistory(t, t, true);
        form.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        QTest::keyClicks(form.findChild<QLineEdit*>("Edit1"), "x");
        form.findChild<QPushButton*>("Button2")->click(); // entry 1
        QCOMPARE(Selected(List(form)), 1);
        form.findChild<QPushButton*>("Button3")->click();
        for (const char* t : {"x-old", "y", "x-new"})
            form.AddGlobalHistory(t, t, true);
        form.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
        // From entry 1 the first hit is entry 2 (line 0), not entry 0 (line 2).
        QCOMPARE(Selected(List(form)), 0);
    }

    void doubleClickOpens_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("listing gets its search text")
            << 1
            << QStringList{"NewTab 1 1", "SetSearchText 0 a b!",
                           "StartSearchLoad https://site.test/results?q=a+b%21 0"};
        QTest::newRow("watch page")
            << 0 << QStringList{"NewTab 1 1", "StartVideoLoad abc&list=PL1 0"};
        QTest::newRow("no selection") << -1 << QStringList{};
    }
    void doubleClickOpens() {
        QFETCH(int, line);
        QFETCH(QStringList, calls);
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        form.AddGlobalHistory("S", "https://site.test/results?q=a+b%21", false);
        form.AddGlobalHistory("P", "abc&list=PL1", true);
        auto* list = List(form);
        if (line >= 0)
            list->setCurrentRow(line);
        else
            list->clearSelection();
        emit list->itemDoubleClicked(list->item(line < 0 ? 0 : line));
        QCOMPARE(host.calls, calls);
        QCOMPARE(form.history().count(), 2); // reopening keeps the entry
    }

    // A line reopened from the window stays the selected one when its page loads again and
    // its entry moves to the top.
    void selectionMovesWithTheEntry() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        form.AddGlobalHistory("A", "a", true);
        form.AddGlobalHistory("B", "b", true);
        form.AddGlobalHistory("C", "c", true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = List(form);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(Selected(list), 1);

        form.AddGlobalHistory("B", "b", true);
        QCOMPARE(RowsWithoutTimes(list), (QStringList{"[V] B", "[V] C", "[V] A"}));
        QCOMPARE(Selected(list), 0);
        // A move of another entry leaves the selected line selected where it now is.
        form.AddGlobalHistory("A", "a", true);
        QCOMPARE(RowsWithoutTimes(list), (QStringList{"[V] A", "[V] B", "[V] C"}));
        QCOMPARE(Selected(list), 1);
    }

    void layout() {
        FakeDialogs dialogs;
        FakeTabHost host;
        TForm10 form(&host);
        QCOMPARE(form.objectName(), QString("Form10"));
        QCOMPARE(form.windowTitle(), QString("History"));
        QCOMPARE(form.findChild<QPushButton*>("Button3")->text(), QString("Clear"));
        QCOMPARE(form.findChild<QPushButton*>("Button3")->geometry(), QRect(352, 8, 75, 25));
        QCOMPARE(form.findChild<QLineEdit*>("Edit1")->geometry().topLeft(), QPoint(56, 6));
        // At its opening size a typical title shows whole.
        form.AddGlobalHistory(
            "How to build a small wooden rowing boat in one weekend - the full build", "vid1",
            true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(RowsShowWhole(List(form)));
        form.resize(600, 400);
        form.show();
        QTRY_COMPARE(List(form)->geometry(), QRect(0, 40, 600, 360));
    }
};

int main(int argc, char** argv) {
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TestGlobalHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_global_history.moc"
