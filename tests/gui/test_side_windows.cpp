/*
 * Checks the list, description, download and about windows on their own, one behaviour per test.
 * The list tests work on a TForm5 and a 25-entry tab that are rebuilt before each test; the window
 * reads that tab through its CurrentTab callback when it searches or opens an entry, and reports
 * opened entries through OnOpenEntry, while the lines it shows come from the last RefillList. That
 * split lets tests change the tab behind the shown lines. The tests of the other windows create
 * their own and fill them directly. The home folder is redirected before the application object
 * exists.
 */
#include "gui/about_window.h"
#include "gui/description_window.h"
#include "gui/download_window.h"
#include "gui/form1.h"
#include "gui/list_window.h"
#include "support/list_rows.h"
#include "tools/download_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

namespace {

// 25 entries: "Dog clip i" for i % 5 == 1 (begins with "dog"), "Hot dog song i" for
// i % 5 == 3 (contains it), "Song i" otherwise. The current video is the third entry.
TAB PlaylistTab() {
    TAB t;
    t.done = true;
    t.is_video = true;
    t.in_playlist = true;
    t.playlist_title = "My list";
    for (int i = 0; i < 25; ++i) {
        yt_ple e;
        // Each code carries the playlist and a one-based index, so entry 2 becomes
        // "vid2&list=PL1&index=3".
        e.code = "vid" + std::to_string(i) + "&list=PL1&index=" + std::to_string(i + 1);
        e.uploader = "Up " + std::to_string(i);
        // Titles beginning with "dog" are therefore entries 1, 6, 11, 16 and 21; those merely
        // containing it add 3, 8, 13, 18 and 23. The expected selections in find_data() depend on
        // this pattern.
        e.title = (i % 5 == 1   ? "Dog clip "
                   : i % 5 == 3 ? "Hot dog song "
                                : "Song ") +
                  std::to_string(i);
        t.playlist.push_back(e);
    }
    // The trailing "&t=10s" makes this code differ from that of entry 2, so the two are not equal
    // as plain strings; the position is set directly instead.
    t.video_code = "vid2&list=PL1&index=3&t=10s";
    t.playlist_pos = 2;
    return t;
}

QStringList Lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestSideWindows : public QObject {
    Q_OBJECT

    TAB tab_;
    // Declared after tab_, so it is destroyed first and its callbacks cannot outlive the tab they
    // point to.
    std::unique_ptr<TForm5> list_;
    // Holds the indices passed to OnOpenEntry in call order; an empty list shows that a double
    // click opened nothing.
    QList<int> opened_;

    // setText() emits textChanged only when the text differs, so typing the same query twice this
    // way would not search again.
    void Type(const QString& text) { list_->Edit1->setText(text); }
    // Through the window, so the list sees the whole press, release, double click sequence.
    void DoubleClickAt(QPoint viewport_pos) {
        // The event goes to the native window, so the point is mapped from viewport to window
        // coordinates. windowHandle() is null until the window has been created, hence ShowList()
        // must come first.
        QWidget* viewport = list_->ListBox1->viewport();
        QTest::mouseDClick(list_->windowHandle(), Qt::LeftButton, {},
                           viewport->mapTo(list_.get(), viewport_pos));
    }
    void DoubleClickLine(int line) {
        DoubleClickAt(list_->ListBox1->visualItemRect(list_->ListBox1->item(line)).center());
    }
    // Rows have dependable positions only once the window is exposed, so callers check the result
    // before clicking.
    bool ShowList() {
        list_->show();
        return QTest::qWaitForWindowExposed(list_.get());
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void init() {
        tab_ = PlaylistTab();
        opened_.clear();
        list_ = std::make_unique<TForm5>();
        // Returns the address of tab_ itself, not a snapshot: a test that edits tab_ changes what
        // the next search sees, even without a refill.
        list_->CurrentTab = [this] { return &tab_; };
        list_->OnOpenEntry = [this](int i) { opened_ << i; };
    }
    void cleanup() { list_.reset(); }

    void createdState() {
        QCOMPARE(list_->objectName(), QString("Form5"));
        QCOMPARE(list_->windowTitle(), QString("List"));
        QCOMPARE(list_->FindPosition(), -1);
        QCOMPARE(list_->CheckBox1->text(), QString("IN"));
        QCOMPARE(list_->Button1->text(), QString("<"));
        QCOMPARE(list_->Button2->text(), QString(">"));
        // The find controls keep a strip of 40 pixels at the top and the list takes the rest: at
        // 500x400 that leaves 360 in height.
        QCOMPARE(list_->ListBox1->geometry(), QRect(0, 40, list_->width(), list_->height() - 40));
        QVERIFY(ShowList());
        list_->resize(500, 400);
        QTRY_COMPARE(list_->ListBox1->geometry(), QRect(0, 40, 500, 360));
    }

    // At its opening size the list shows a line of a typical title whole, with a scroll bar
    // beside it as a long list has.
    void typicalTitleShowsWhole() {
        tab_.playlist.clear();
        // 57 entries are too many for the opening height, which forces the vertical scroll bar.
        for (int i = 0; i < 57; ++i)
            tab_.playlist.push_back({"vid" + std::to_string(i), "Riverside Woodworking Studio",
                                     "How to build a small wooden rowing boat in one weekend"});
        tab_.playlist_pos = 11;
        list_->RefillList(tab_);
        QVERIFY(ShowList());
        const QListWidget* rows = list_->ListBox1;
        QCOMPARE(rows->item(11)->text(),
                 QString("12/57: Riverside Woodworking Studio :: How to build a small wooden "
                         "rowing boat in one weekend"));
        // The vertical bar takes width away from the rows, so its presence is confirmed before
        // checking that the text still fits beside it.
        QVERIFY(rows->verticalScrollBar()->isVisible());
        QVERIFY(test::RowsShowWhole(rows));
        QVERIFY(!rows->horizontalScrollBar()->isVisible());
    }

    void refillShowsPlaylist() {
        tab_.playlist_pos = 2;
        list_->RefillList(tab_);
        const QStringList lines = Lines(list_->ListBox1);
        QCOMPARE(lines.size(), 25);
        QCOMPARE(lines.first(), QString("1/25: Up 0 :: Song 0"));
        QCOMPARE(lines.at(2), QString("3/25: Up 2 :: Song 2"));
        QCOMPARE(lines.last(), QString("25/25: Up 24 :: Song 24"));
        QCOMPARE(list_->SelectedLine(), 2);
        QCOMPARE(list_->windowTitle(), QString("My list - 3/25"));
    }

    void refillWithoutPlaylist() {
        // Filling the list first makes the empty refill prove that old lines, selection and title
        // are cleared.
        list_->RefillList(tab_);
        TAB listing;
        listing.done = true;
        list_->RefillList(listing);
        QCOMPARE(list_->ListBox1->count(), 0);
        QCOMPARE(list_->SelectedLine(), -1);
        QCOMPARE(list_->windowTitle(), QString(" - 0/0"));
    }

    void refillVideoOutsideItsList() {
        tab_.video_code = "other";
        tab_.playlist_pos = -1;
        list_->RefillList(tab_);
        QCOMPARE(list_->SelectedLine(), -1);
        // With no current entry the one-based position becomes -1 + 1 = 0, while the total still
        // counts all 25 lines.
        QCOMPARE(list_->windowTitle(), QString("My list - 0/25"));
    }

    void pageTextIsPlain() {
        tab_.playlist[0].title = "<b>x</b>";
        // Tags and the entity must come through letter for letter, neither interpreted nor
        // decoded.
        tab_.playlist[0].uploader = "<i>u</i> &amp;";
        list_->RefillList(tab_);
        QCOMPARE(list_->ListBox1->item(0)->text(), QString("1/25: <i>u</i> &amp; :: <b>x</b>"));
    }

    // Which entry each action selects, in order, starting from a fresh window.
    void find_data() {
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("actions"); // ">" "<" or "t" (type the query again)
        QTest::addColumn<QList<int>>("selected");

        QTest::newRow("start: typing finds the first") << false << "DOG"
                                                       << "" << QList<int>{1};
        // After 1, 6, 11, 16 and 21 there is no further match, so the fifth step starts over at 1.
        QTest::newRow("start: > cycles and wraps") << false << "dog"
                                                   << ">>>>>" << QList<int>{1, 6, 11, 16, 21, 1};
        QTest::newRow("start: < from the first wraps to the last") << false << "Dog"
                                                                   << "<<" << QList<int>{1, 21, 16};
        QTest::newRow("IN: any title containing it") << true << "dOg"
                                                     << ">>>" << QList<int>{1, 3, 6, 8};
        QTest::newRow("IN: < wraps") << true << "dog"
                                     << "<" << QList<int>{1, 23};
        // "Up 2" does occur in uploader names, such as that of entry 2, but in no title, so
        // nothing may be selected.
        QTest::newRow("title only, not uploader or number") << true << "Up 2"
                                                            << ">" << QList<int>{-1, -1};
        QTest::newRow("no match clears, > keeps nothing") << false << "zzz"
                                                          << ">><" << QList<int>{-1, -1, -1, -1};
        // Typing lands on "Song 10" and > moves on to "Song 12". Searching again must stay on 12
        // because it still matches, not fall back to 10.
        QTest::newRow("typing keeps a match that still matches") << true << "song 1"
                                                                 << ">t" << QList<int>{10, 12, 12};
    }
    void find() {
        QFETCH(bool, anywhere);
        QFETCH(QString, query);
        QFETCH(QString, actions);
        QFETCH(QList<int>, selected);

        list_->RefillList(tab_);
        QCOMPARE(list_->SelectedLine(), 2);
        // Set before typing because toggling the box searches as well; here the query is still
        // empty, so only the typed text triggers a find.
        list_->CheckBox1->setChecked(anywhere);
        Type(query);
        QList<int> got{list_->SelectedLine()};
        QCOMPARE(list_->FindPosition(), got.last());
        // The first result comes from typing, so the expected list is one longer than the actions.
        // After every action the selected line and the find position must agree, including when
        // both are -1.
        for (QChar a : actions) {
            if (a == '>')
                Click(list_->Button2);
            else if (a == '<')
                Click(list_->Button1);
            else
                emit list_->Edit1->textChanged(query);
            got << list_->SelectedLine();
            QCOMPARE(list_->FindPosition(), got.last());
        }
        QCOMPARE(got, selected);
    }

    void toggleInFindsFromThePosition() {
        list_->RefillList(tab_);
        Type("dog song");
        QCOMPARE(list_->SelectedLine(), -1);
        // No title begins with "dog song", but "Hot dog song 3" contains it. The toggle alone must
        // rerun the search, with no typing or click.
        list_->CheckBox1->setChecked(true);
        QCOMPARE(list_->SelectedLine(), 3);
    }

    void emptyQueryDoesNothing() {
        list_->RefillList(tab_);
        Type("dog");
        Click(list_->Button2);
        QCOMPARE(list_->SelectedLine(), 6);
        // Clearing the box must leave the earlier match at 6 alone, and the arrows must not move
        // it either.
        Type("");
        Click(list_->Button2);
        Click(list_->Button1);
        QCOMPARE(list_->SelectedLine(), 6);
        QCOMPARE(list_->FindPosition(), 6);
    }

    void findPositionSurvivesRefill() {
        list_->RefillList(tab_);
        Type("dog");
        Click(list_->Button2);
        QCOMPARE(list_->FindPosition(), 6);
        list_->RefillList(tab_);
        QCOMPARE(list_->SelectedLine(), 2);
        Click(list_->Button2);
        QCOMPARE(list_->SelectedLine(), 11);
    }

    void findReadsTheCurrentTab() {
        list_->RefillList(tab_);
        // The current tab changes (say a new watch page loads) without a refill yet.
        tab_.playlist[4].title = "Dog days";
        // Typing finds entry 1; the next step stops at 4 only if the changed title is read, since
        // the shown line still says "Song 4".
        Type("dog");
        Click(list_->Button2);
        QCOMPARE(list_->SelectedLine(), 4);
        // Without a current tab there is nothing to search, so the old selection is cleared
        // instead of being left behind.
        list_->CurrentTab = [] { return static_cast<const TAB*>(nullptr); };
        Click(list_->Button2);
        QCOMPARE(list_->SelectedLine(), -1);
    }

    void findBeyondTheShownLinesSelectsNothing() {
        TAB shown = PlaylistTab();
        shown.playlist.resize(3);
        list_->RefillList(shown);
        // The current tab already has the longer playlist; its match has no line yet.
        Type("dog clip 2");
        // The query matches "Dog clip 21", whose index lies past the three shown lines. It counts
        // as no match, so the find position does not point at a line that isn't there.
        QCOMPARE(list_->SelectedLine(), -1);
        QCOMPARE(list_->FindPosition(), -1);
        Type("dog clip 1");
        QCOMPARE(list_->SelectedLine(), 1);
        QCOMPARE(list_->FindPosition(), 1);
    }

    void doubleClickOpensEntry() {
        list_->RefillList(tab_);
        QVERIFY(ShowList());
        DoubleClickLine(4);
        QCOMPARE(opened_, QList<int>{4});
        QCOMPARE(list_->SelectedLine(), 4);
    }

    void doubleClickOutsideCurrentPlaylist() {
        list_->RefillList(tab_);
        // The lines still show this playlist while the current tab has a shorter one.
        TAB other = PlaylistTab();
        other.playlist.resize(3);
        list_->CurrentTab = [&other] { return &other; };
        QVERIFY(ShowList());
        DoubleClickLine(4);
        QCOMPARE(opened_, QList<int>{});
        DoubleClickLine(2);
        QCOMPARE(opened_, QList<int>{2});
    }

    void doubleClickWithoutSelection() {
        tab_.playlist.resize(2);
        tab_.video_code = "none";
        tab_.playlist_pos = -1;
        list_->RefillList(tab_);
        QVERIFY(ShowList());
        QCOMPARE(list_->SelectedLine(), -1);
        const QRect last = list_->ListBox1->visualItemRect(list_->ListBox1->item(1));
        // With two short rows, a point 40 pixels under the last one falls on blank space, where no
        // row can become current.
        DoubleClickAt(last.bottomLeft() + QPoint(5, 40));
        QCOMPARE(opened_, QList<int>{});
    }

    void selectLine_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("selected");
        QTest::newRow("inside") << 7 << 7;
        QTest::newRow("last") << 24 << 24;
        QTest::newRow("none") << -1 << -1;
        // Valid lines are 0 to 24, so 25 is the first one out of range.
        QTest::newRow("past the end clears") << 25 << -1;
    }
    void selectLine() {
        QFETCH(int, line);
        QFETCH(int, selected);
        list_->RefillList(tab_);
        list_->SelectLine(line);
        QCOMPARE(list_->SelectedLine(), selected);
        // Counts the highlighted items too, so a cleared selection must also leave no row marked.
        QCOMPARE(list_->ListBox1->selectedItems().size(), selected < 0 ? 0 : 1);
    }

    void description() {
        TForm2 form;
        QCOMPARE(form.objectName(), QString("Form2"));
        QCOMPARE(form.windowTitle(), QString("Description"));
        QCOMPARE(form.geometry().size(), QSize(740, 550));
        QVERIFY(form.Memo1->isReadOnly());
        form.RefillDescription("old text");
        form.RefillDescription("first\nsecond <b>bold</b>\n\nfourth");
        // The empty third line counts as a block, and the tags stay literal, which shows that the
        // text is inserted as plain text.
        QCOMPARE(form.Memo1->blockCount(), 4);
        QCOMPARE(form.Memo1->toPlainText(), QString("first\nsecond <b>bold</b>\n\nfourth"));
        form.RefillDescription("");
        QCOMPARE(form.Memo1->toPlainText(), QString());
    }

    void memoFillsWindow() {
        TForm2 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(300, 200);
        QTRY_COMPARE(form.Memo1->geometry(), QRect(0, 0, 300, 200));
    }

    void download() {
        TForm6 form;
        QCOMPARE(form.objectName(), QString("Form6"));
        QCOMPARE(form.windowTitle(), QString("Download"));
        QVERIFY(form.Memo1->isReadOnly());
        form.RefillDownload("an older tab's log");
        // The refilled text has no final line break, so the chunk that follows must be put on a
        // line of its own rather than joined to "10%".
        form.RefillDownload("[download] start\n[download]  10%");
        form.AppendChunk("[download]  50%");
        form.AppendChunk("[download] 100%");
        QCOMPARE(form.Memo1->toPlainText(),
                 QString("[download] start\n[download]  10%\n[download]  50%\n[download] 100%"));
        form.RefillDownload("");
        // In an empty box the first chunk must not be preceded by a line break.
        form.AppendChunk("<b>x</b>");
        QCOMPARE(form.Memo1->toPlainText(), QString("<b>x</b>"));
        QVERIFY(form.Label1->text().contains("256 KB"));
    }

    // The bar shows the last complete percentage of what the window shows, whether it came
    // with a refill or chunk by chunk.
    void downloadProgress_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<int>("value"); // per mille
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing yet") << "" << QStringList{} << 0 << "";
        QTest::newRow("from the log")
            << "[download] Destination: a.mp4\n[download]  45.3% of 10.00MiB at 1MiB/s\n"
            << QStringList{} << 453 << "45.3%";
        QTest::newRow("chunks follow")
            << "[download]   1.0% of 3MiB\n"
            << QStringList{"[download]  12.5% of 3MiB", "[download]  60.0% of 3MiB"} << 600
            << "60.0%";
        // The merge line has no percentage, so the last one found, 99.9%, stays as 999 per mille.
        QTest::newRow("other lines keep it")
            << "" << QStringList{"[download]  99.9% of 3MiB", "[Merger] Merging formats"} << 999
            << "99.9%";
        // A percentage without decimals is accepted too: "100%" gives 1000 and is shown with one
        // decimal.
        QTest::newRow("whole") << "" << QStringList{"[download] 100% of 3MiB in 00:03"} << 1000
                               << "100.0%";
    }
    void downloadProgress() {
        QFETCH(QString, log);
        QFETCH(QStringList, chunks);
        QFETCH(int, value);
        QFETCH(QString, shown);
        TForm6 form;
        // Gives the bar a value from another log first, so that rows without a percentage prove a
        // refill resets it to 0 and an empty text.
        form.RefillDownload("[download]  70.0% of an older tab's download\n");
        form.RefillDownload(log.toStdString());
        for (const QString& chunk : chunks)
            form.AppendChunk(chunk.toStdString());
        QCOMPARE(form.ProgressBar1->value(), value);
        QCOMPARE(form.ProgressBar1->text(), shown);
    }

    // Megabytes without a line break: the text box keeps only the end, in lines it can lay
    // out, and still takes the next line.
    void downloadOutputStaysBounded() {
        TForm6 form;
        form.show();
        form.RefillDownload("[download]  20.0% of 5MiB\n");
        // 20 chunks of 256 KiB make 5 MiB on top of the progress line, which stands first and so
        // is the first text to be dropped.
        for (int i = 0; i < 20; ++i)
            form.AppendChunk(std::string(256 * 1024, 'x'));
        form.AppendChunk("Download finished.");
        const QString text = form.Memo1->toPlainText();
        QVERIFY2(text.size() <= int(kDownloadLogLimit), qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(QString::fromUtf8(kDroppedMark.data(), kDroppedMark.size())));
        QVERIFY(text.endsWith("\nDownload finished."));
        int longest = 0;
        // A chunk is 262144 characters without a break, so lines of at most 1000 are possible only
        // if the window splits it.
        for (const QString& line : text.split('\n'))
            longest = std::max(longest, int(line.size()));
        QVERIFY2(longest <= 1000, qPrintable(QString::number(longest)));
        // The percentage went out with the dropped text.
        QCOMPARE(form.ProgressBar1->value(), 0);
    }

    void findRowsExplainThemselves() {
        // The buttons are looked up by object name; if one isn't found, the null check fails the
        // test with "missing" instead of dereferencing it.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 list_->CheckBox1, list_->findChild<QPushButton*>("Button1"),
                 list_->findChild<QPushButton*>("Button2")})
            QVERIFY2(w && !w->toolTip().isEmpty(), w ? qPrintable(w->objectName()) : "missing");
        QVERIFY(list_->CheckBox1->toolTip().contains("anywhere"));
    }

    void about() {
        TForm7 form;
        QCOMPARE(form.objectName(), QString("Form7"));
        QCOMPARE(form.windowTitle(), QString("About"));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), QSize(405, 114));
        QCOMPARE(form.maximumSize(), QSize(405, 114));
        QVERIFY(form.Memo1->isReadOnly());
        const QStringList lines = form.Memo1->toPlainText().split('\n');
        QCOMPARE(lines.first(), QString("KIVO v1.0.0"));
        // The title bar names the same version: both come from one constant.
        TForm1 main;
        QCOMPARE(main.windowTitle(), lines.first());
        const QString rest = lines.mid(1).join('\n');
        QVERIFY(rest.contains("The KIVO developers"));
        QVERIFY(rest.contains("2026"));
        QVERIFY(rest.contains("issue tracker"));
        QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    }
};

int main(int argc, char** argv) {
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    // Set before the application and the windows exist, so paths they derive from HOME land in the
    // temporary folder. The folder object is declared first and is thus removed last.
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TestSideWindows test;
    // qExec() returns a nonzero value when tests fail, and that becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}
#include "test_side_windows.moc"
