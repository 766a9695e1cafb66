// A watch page of today in the real windows: its chapters and description times play from
// there, Prefs' quality and sound only reach the player, a premiere is not handed to the
// player, and the Comments window fills from the local site's answers.

#include "app/app_windows.h"
#include "gui/chapter_list.h"
#include "gui/item_memo.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "scrape/modern_comments.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/recording_script.h"
#include "support/test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace kivo;

namespace {

const QString kNext = "/youtubei/v1/next?prettyPrint=false";
const QString kChaptersCode = "ud9d5cMDP_0";
const QString kCommentsCode = "xaQJbozY_Is";

QString Watch(const QString& code) {
    return QString::fromStdString(WatchURL(code.toStdString()));
}

// A watch answer whose video premieres later.
QByteArray PremierePage() {
    return "{\"contents\": {\"twoColumnWatchNextResults\": {\"results\": {\"results\": "
           "{\"contents\": [{\"videoPrimaryInfoRenderer\": {\"title\": {\"simpleText\": "
           "\"Soon\"}, \"dateText\": {\"simpleText\": \"Premieres 7 Jul 2026\"}}}, "
           "{\"videoSecondaryInfoRenderer\": {\"attributedDescription\": {\"content\": "
           "\"\"}}}]}}}}}";
}

QByteArray CommentsOffPage() {
    return "{\"contents\": {\"twoColumnWatchNextResults\": {\"results\": {\"results\": "
           "{\"contents\": [{\"itemSectionRenderer\": {\"sectionIdentifier\": "
           "\"comment-item-section\", \"contents\": [{\"messageRenderer\": {\"text\": "
           "{\"simpleText\": \"Comments are turned off.\"}}}]}}]}}}}}";
}

// Pictures point at the site's picture hosts; here the local site answers for them.
QByteArray Fixture(const QString& name, const QString& origin = {}) {
    QByteArray bytes = test::Bytes(test::ModernFixture(name));
    if (!origin.isEmpty())
        for (const char* host : {"https://i.ytimg.com/", "https://yt3.ggpht.com/"})
            bytes.replace(host, origin.toUtf8() + "/");
    return bytes;
}

} // namespace

class TestWatchPage : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppWindows> app;
    std::string more_token;

    TForm1& form() { return app->form1; }
    const TAB& rec(int tab) { return form().model().tab(tab); }
    QString path(const QString& name) { return dir->filePath(name); }

    int openVideo(const QString& code) {
        const int t = form().model().NewTab(true, true);
        form().model().StartVideoLoad(code.toStdString(), t);
        const bool drawn =
            QTest::qWaitFor([&] { return rec(t).done && rec(t).shown && !rec(t).failed; }, 10000);
        return drawn ? t : -1;
    }

    void setCmd(const QString& cmd) { SettingsStore::instance().setCmd(cmd.toStdString()); }

    // The comments' rows at the top level, and the children of one of them.
    QStringList topRows() {
        QStringList rows;
        QTreeWidget* tree = app->form14().Thread;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows << tree->topLevelItem(i)->text(0);
        return rows;
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        site.setBody("/watch?v=" + kChaptersCode,
                     Fixture("next-api-watch-chapters-2026-06.json", site.origin()));
        site.setBody("/watch?v=" + kCommentsCode,
                     Fixture("next-api-watch-with-comments-token-2026-01.json", site.origin()));
        site.setBody("/watch?v=soon", PremierePage());
        site.setBody("/watch?v=offvideo", CommentsOffPage());
        site.setPostAnswer(
            kNext, "Eg0SC3hhUUpib3pZX0lzGAYyJSIRIgt4YVFKYm96WV9JczAAeAJCEGNvbW1lbnRzLXNlY3Rpb24",
            Fixture("next-api-comments-2026-01.json"));
        site.setPostAnswer(
            kNext, "Eg0SC3hhUUpib3pZX0lzGAYyOCIRIgt4YVFKYm96WV9JczABeAIwAUIh",
            "{\"onResponseReceivedEndpoints\": [{\"reloadContinuationItemsCommand\": "
            "{\"continuationItems\": [{\"messageRenderer\": {\"text\": "
            "{\"simpleText\": \"newest answer\"}}}]}}]}");
        site.setPostAnswer(kNext, "Eg0SC3hhUUpib3pZX0lzGAYygwEaUBIaVWd3U09NMFFIQkx5c0UzdlpFNTRBYUF",
                           Fixture("next-api-comment-replies-2026-01.json"));
        // The next page of comments: its token's tail is its own. The replies answer stands in
        // for it, being a page of ten comments too.
        more_token = ReadComments(test::ModernFixture("next-api-comments-2026-01.json")).next_token;
        QVERIFY(more_token.size() > 40);
        site.setPostAnswer(kNext, QString::fromStdString(more_token.substr(more_token.size() - 40)),
                           Fixture("next-api-comment-replies-2026-01.json"));
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QFile::remove(ConfigDir() + "session");
        app = std::make_unique<AppWindows>([] {});
        SettingsValues values;
        values.tmp = env->cacheDir().toStdString();
        values.cmd = path("no-player").toStdString() + " {URL}";
        SettingsStore::instance().set(values);
        form().show();
    }

    void cleanup() {
        app.reset();
        dir.reset();
    }

    // The chapter list and the description's times both start the player at their second.
    void chaptersAndTimesPlayFromThere() {
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"));
        setCmd("'" + player.path() + "' --start={START} {URL}");
        const int t = openVideo(kChaptersCode);
        QVERIFY(t >= 0);
        QListWidget* chapters = form().Chapters;
        QVERIFY(chapters->isVisible());
        QCOMPARE(chapters->count(), 7);
        QCOMPARE(chapters->item(1)->text(), QString("2:44  Was ist Vitamin D?"));
        // The rows leave the list its room.
        QVERIFY(form().infomemo[0]->geometry().right() < chapters->x());

        QTest::mouseClick(chapters->viewport(), Qt::LeftButton, {},
                          chapters->visualItemRect(chapters->item(1)).center());
        QVERIFY(player.WaitForRecord());
        QCOMPARE(player.Arguments(), (QStringList{"--start=164", Watch(kChaptersCode)}));
        QVERIFY(QTest::qWaitFor([&] { return !form().model().PlayerRunning(t); }, 10000));
        player.ClearRecord();

        TForm2& description = app->form2();
        app->ShowWindow(description);
        QVERIFY(QTest::qWaitForWindowExposed(&description));
        QPlainTextEdit* memo = description.Memo1;
        const int at = memo->toPlainText().indexOf("8:18");
        QVERIFY(at >= 0);
        QTextCursor cursor(memo->document());
        cursor.setPosition(at + 1);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect().center());
        QVERIFY(player.WaitForRecord());
        QCOMPARE(player.Arguments(), (QStringList{"--start=498", Watch(kChaptersCode)}));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Prefs' choices become {FORMAT}; the sound-only button asks for sound alone whatever
    // Prefs says.
    void prefsReachTheFormat_data() {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<bool>("soundOnly");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("format");
        QTest::newRow("720 lines") << "720" << false << "Button9"
                                   << "bestvideo[height<=?720]+bestaudio/best[height<=?720]";
        QTest::newRow("best") << "best" << false << "Button9"
                              << "bestvideo+bestaudio/best";
        QTest::newRow("sound only in Prefs") << "480" << true << "Button9"
                                             << "bestaudio/best";
        QTest::newRow("sound-only button") << "1080" << false << "Button39"
                                           << "bestaudio/best";
    }
    void prefsReachTheFormat() {
        QFETCH(QString, quality);
        QFETCH(bool, soundOnly);
        QFETCH(QString, button);
        QFETCH(QString, format);
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"));
        setCmd("'" + player.path() + "' --ytdl-format={FORMAT} --start={START} {URL}");
        TForm3& prefs = app->form3();
        app->form1.hooks.ShowWindow(SideWindow::Prefs);
        prefs.QUALITY->setCurrentText(quality);
        QCOMPARE(prefs.QUALITY->currentText(), quality);
        prefs.SOUND->setChecked(soundOnly);
        QTest::mouseClick(prefs.Button1, Qt::LeftButton); // OK
        QVERIFY(!prefs.isVisible());
        QVERIFY(openVideo(kChaptersCode) >= 0);
        auto* b = form().findChild<QPushButton*>(button);
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(player.WaitForRecord());
        // No start was chosen: the word with {START} is left out.
        QCOMPARE(player.Arguments(),
                 (QStringList{"--ytdl-format=" + format, Watch(kChaptersCode)}));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A premiere is marked, and Play says why instead of starting the player.
    void premiereIsNotPlayed() {
        test::FakeDialogs dialogs;
        test::RecordingScript player(path("player"), path("player.rec"));
        setCmd("'" + player.path() + "' {URL}");
        const int t = openVideo("soon");
        QVERIFY(t >= 0);
        QVERIFY(form().Edit1->text().startsWith("Premieres 7 Jul 2026"));
        for (QPushButton* b : {form().Button9, form().Button39}) {
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.takeFirst(),
                     QString("This video is not out yet (Premieres 7 Jul 2026)."));
        }
        QTest::qWait(200);
        QVERIFY(!player.HasRecord());
        QCOMPARE(rec(t).player_proc, -1);
    }

    // Opened, the window fetches the first page; More and the replies add to it, the other
    // sort order replaces it, and another tab's video brings that video's comments.
    void commentsWindow() {
        const int t = openVideo(kCommentsCode);
        QVERIFY(t >= 0);
        QCOMPARE(site.requestCount(kNext), 0); // the page alone fetches no comments

        QTest::mouseClick(form().Button38, Qt::LeftButton);
        TForm14& w = app->form14();
        QVERIFY(w.isVisible());
        QTRY_COMPARE(w.Thread->topLevelItemCount(), 20);
        QCOMPARE(w.code(), kCommentsCode.toStdString());
        const QStringList first = topRows();
        QVERIFY2(first[0].startsWith("@kurzgesagt"), qPrintable(first[0]));
        QVERIFY(first[0].contains("Pinned"));
        QVERIFY(w.More->isEnabled());

        QTest::mouseClick(w.More, Qt::LeftButton);
        QTRY_COMPARE(w.Thread->topLevelItemCount(), 30);
        QCOMPARE(topRows().mid(0, 20), first);
        QVERIFY(topRows()[20].startsWith("@andrefarfan4372"));

        // The pinned comment's replies come under it, in place of its link.
        QTreeWidgetItem* pinned = w.Thread->topLevelItem(0);
        QCOMPARE(pinned->childCount(), 1);
        QVERIFY(pinned->child(0)->text(0).endsWith("replies"));
        const QRect link = w.Thread->visualItemRect(pinned->child(0));
        QVERIFY(link.isValid());
        QTest::mouseClick(w.Thread->viewport(), Qt::LeftButton, {}, link.center());
        QTRY_VERIFY(pinned->childCount() >= 10);
        QVERIFY(pinned->child(0)->text(0).startsWith("@andrefarfan4372"));

        w.Sort->setCurrentIndex(1);
        QTRY_COMPARE(w.Note->text(), QString("newest answer"));
        QCOMPARE(w.Thread->topLevelItemCount(), 0);

        // Another tab: its video's comments, turned off here.
        const int posts = site.requestCount(kNext);
        const int off = openVideo("offvideo");
        QVERIFY(off >= 0);
        QTRY_COMPARE(w.Note->text(), QString("Comments are turned off."));
        QCOMPARE(w.Thread->topLevelItemCount(), 0);
        QCOMPARE(site.requestCount(kNext), posts);

        // Back to the first tab: the first page again, from the cache.
        form().model().SetCurrent(t);
        QTRY_COMPARE(w.Thread->topLevelItemCount(), 20);
        QCOMPARE(site.requestCount(kNext), posts);
    }
};

QTEST_MAIN(TestWatchPage)
#include "test_watch_page.moc"
