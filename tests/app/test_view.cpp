// The result view through the real main window and its wiring: clicks on pictures, wheel,
// keys, scrolling, pager, thumbnails and the page controls, with pages from the local site.

#include "app/app_windows.h"
#include "gui/buttontablist.h"
#include "gui/item_memo.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/custom_playlist.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/list_rows.h"
#include "support/recording_script.h"
#include "support/view_pages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

using namespace kivo;
using test::ListingContent;
using test::PlaylistEntry;
using test::WatchContent;

// Acts on the main window with mouse, wheel and keys, and then reads back widget visibility,
// geometry and text together with the model's record of the tab. The serve helpers register pages
// at a local site, the open helpers start a load in a new tab and return its index, and waitLoaded
// has to succeed before the view is read. The site and the environment last for the class, so
// pages registered by one test stay served for later ones, while init and cleanup build and
// destroy the windows around each test.
class TestView : public QObject {
    Q_OBJECT

    // A player and a downloader that keep running and write down how they were started, as
    // CMD and YDL (with ydl_arguments) for the life of this object. A download moves the
    // process into the target's folder, which goes with the object.
    struct Tools {
        // Declared first because the scripts below take their paths from it; being destroyed last,
        // it also outlives them.
        QTemporaryDir dir;
        // The script stays alive after writing its record, so a test can see it running. With exec
        // the sleep takes over the shell's process, and stopping that process leaves no child
        // behind.
        test::RecordingScript player{dir.filePath("player"), dir.filePath("prec"), "exec sleep 30"};
        test::RecordingScript ydl{dir.filePath("ydl"), dir.filePath("yrec"), "exec sleep 30"};
        // Copied, like the folder below, before the constructor body changes the settings, so the
        // destructor can put back the state from before this object.
        SettingsValues saved = SettingsStore::instance().get();
        QString cwd = QDir::currentPath();

        // The paths stand in single quotes so that a blank in the temporary folder's name does not
        // split the command. Placeholders such as {URL} are left in the template for the program
        // to fill in.
        explicit Tools(const QString& ydl_arguments) {
            SettingsStore::instance().setCmd(("'" + player.path() + "' {URL}").toStdString());
            SettingsStore::instance().setYdl(
                ("'" + ydl.path() + "' " + ydl_arguments).toStdString());
        }
        // Runs before the members are destroyed, so the process has left the temporary folder by
        // the time it is removed. Tests stop their players and downloads before this point.
        ~Tools() {
            SettingsStore::instance().set(saved);
            QDir::setCurrent(cwd);
        }
    };

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;
    // Borrowed from app: set in init, and null again once the windows are gone.
    TForm1* form = nullptr;

    // Gives a reference into the model, so the index must belong to an open tab. Tests call it
    // again for each check instead of keeping the reference, and so read the state after the last
    // action.
    const TAB& rec(int tab) { return form->model().tab(tab); }

    // Waits until the record exists, its load has ended and its caption is set. A load that failed
    // ends too, so a true result does not mean that the page has items.
    bool waitLoaded(int tab, int timeout = 10000) {
        return QTest::qWaitFor(
            [&] {
                const auto& r = form->model().tabs();
                if (tab >= int(r.size()) || !r[tab].done || !r[tab].captioned)
                    return false;
                // Just the current tab is drawn. Asking a background tab for its shown flag would
                // run into the timeout, for example tab 1 after a middle click while tab 0 stays
                // in front.
                return tab != form->CurrentTab() || r[tab].shown;
            },
            timeout);
    }

    // Serves a listing for "/results?q=<query>" and a thumbnail for each of its items.
    void serveListing(const QString& query, const ListingContent& page,
                      const QByteArray& thumb = test::PngBytes(Qt::red)) {
        // Item i gets its thumbnail under the prefix and i, so listings with the same prefix share
        // pictures, and the last one registered decides what is served.
        site.setBody("/results?q=" + query, test::ListingPage(page, site.origin()));
        for (int i = 0; i < page.count; ++i)
            site.setBody(test::ThumbTarget(page.prefix, i), thumb);
    }

    // The related videos are named by the prefix as well: "rel" and 20 give rel0 to rel19. Their
    // own watch pages are not registered here, so a test that opens one has to serve it.
    void serveWatch(const QString& code, const WatchContent& page) {
        site.setBody("/watch?v=" + code, test::WatchPage(page, site.origin()));
        for (int i = 0; i < page.related; ++i)
            site.setBody(test::ThumbTarget(page.prefix, i), test::PngBytes(Qt::blue));
    }

    // The index is valid on return but the page is not: the load has just been started, so
    // waitLoaded comes next.
    int openListing(const QString& query) {
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL(query.toStdString()), t);
        return t;
    }

    int openVideo(const QString& code) {
        int t = form->model().NewTab(true, true);
        form->model().StartVideoLoad(code.toStdString(), t);
        return t;
    }

    // A key as the user types it: to the focused control, or the window when none has focus.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form, Qt::Key(k), modifiers);
    }

    // A turn of 120 is one notch of a usual wheel. Negative values turn towards the user and move
    // the list down. The event is placed at the middle of the target.
    void wheel(QWidget* target, int dy) {
        QPointF pos(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system, so that a control that ignores it passes it on.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(target, &e); // sendEvent would clear the spontaneous flag
    }

    // Slot i shows item i, so the result is also the list of visible items: a listing scrolled to
    // 5 gives {5, 6, 7}. No real list equals {-1}, so a row with its picture or its text missing
    // fails the comparison in the test.
    QList<int> visibleSlots() {
        QList<int> shown;
        for (int i = 0; i < 20; ++i) {
            bool img = form->infoimg[i]->isVisible();
            bool memo = form->infomemo[i]->isVisible();
            if (img != memo)
                return {-1}; // a half-shown row is a fault of its own
            if (img)
                shown << i;
        }
        return shown;
    }

    QString memoLine(int slot, int line) {
        return form->infomemo[slot]->toPlainText().split('\n').value(line);
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        // Comes after the start of the site, which it takes, and before any window is built.
        env = std::make_unique<test::TestEnv>(&site);
        // The Prefs window reads the config file when it is created; it must point at the
        // test's cache folder.
        QVERIFY(env->WriteConfigFile());

        // Chosen against the three rows of a listing: 20 items scroll from 0 to 17, 5 items from 0
        // to 2, and 3 items fit exactly.
        serveListing("twenty", {"Twenty - YouTube", "tw", 20, {}, {}});
        serveListing("five", {"Five", "fv", 5, {}, {}});
        serveListing("three", {"Three", "th", 3, {}, {}});
        // Gives each item of "twenty" a page to open, so tests may click whichever row they need.
        // Twenty related videos make those pages scroll too.
        for (int i = 0; i < 20; ++i)
            serveWatch(QString("tw%1").arg(i), {QString("Video %1").arg(i), "rel", 20, {}, {}});
    }

    void init() {
        // The window saves its tabs as they change; every test starts without any.
        QFile::remove(ConfigDir() + "session");
        // Made before the windows and destroyed after them, so that a dialog asked for while they
        // open or close still has its answers.
        dialogs = std::make_unique<test::FakeDialogs>();
        app = std::make_unique<AppWindows>([] {});
        form = &app->form1;
        form->show();
        form->activateWindow();
        // Being visible is not enough: keys go to the focused control, and there is none until the
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The row counts in these tests rest on this height. Rows start at 102 and take 146 each,
        // so (550 - 102) / 146 leaves room for three whole rows.
        QCOMPARE(form->height(), 550);
    }

    void cleanup() {
        // The pointer is cleared right after its owner, so a use between tests hits null and not
        // freed memory.
        app.reset();
        form = nullptr;
        dialogs.reset();
    }

    void clickNeedsPressAndReleaseOnOnePicture_data() {
        QTest::addColumn<int>("pressSlot");
        QTest::addColumn<int>("pressButton");
        QTest::addColumn<int>("releaseSlot");
        QTest::addColumn<int>("releaseButton");
        QTest::addColumn<QPoint>("releaseAt"); // (-1, -1): the middle of the picture
        // Then a second release inside the pressed picture without a new press.
        QTest::addColumn<bool>("releaseAgain");
        // A point outside any picture serves as a marker, because the real middle is unknown until
        // the widget exists.
        const QPoint middle(-1, -1);
        QTest::newRow("released on another picture")
            << 0 << int(Qt::LeftButton) << 1 << int(Qt::LeftButton) << middle << false;
        QTest::newRow("middle, released on another picture")
            << 2 << int(Qt::MiddleButton) << 1 << int(Qt::MiddleButton) << middle << false;
        // The press begins inside and the release falls 4 pixels left of the picture; the second
        // release then comes back inside.
        QTest::newRow("dragged out to the left")
            << 1 << int(Qt::LeftButton) << 1 << int(Qt::LeftButton) << QPoint(-4, 20) << true;
        QTest::newRow("dragged out above")
            << 1 << int(Qt::MiddleButton) << 1 << int(Qt::MiddleButton) << QPoint(9, -1) << true;
        // A picture 246 wide covers x from 0 to 245, so 246 is the first point outside.
        QTest::newRow("released on the right edge")
            << 1 << int(Qt::LeftButton) << 1 << int(Qt::LeftButton) << QPoint(246, 20) << true;
        // In the same way a height of 138 ends at y 137, so this release is one pixel too low.
        QTest::newRow("released on the bottom edge")
            << 1 << int(Qt::LeftButton) << 1 << int(Qt::LeftButton) << QPoint(20, 138) << true;
        QTest::newRow("right click")
            << 0 << int(Qt::RightButton) << 0 << int(Qt::RightButton) << middle << true;
        // Neither half is a left click on its own: a left release must not complete a press made
        // with another button.
        QTest::newRow("right press, left release")
            << 0 << int(Qt::RightButton) << 0 << int(Qt::LeftButton) << middle << true;
    }
    // Plays one press and release from the table, and then a lone release where the row asks for
    // it. In none of the cases may a page load, a new tab or a request follow.
    void clickNeedsPressAndReleaseOnOnePicture() {
        QFETCH(int, pressSlot);
        QFETCH(int, pressButton);
        QFETCH(int, releaseSlot);
        QFETCH(int, releaseButton);
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, releaseAgain);
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        site.resetCounts();
        ThumbBox* pressed = form->infoimg[pressSlot];
        ThumbBox* released = form->infoimg[releaseSlot];
        QVERIFY(pressed->isVisible() && released->isVisible());
        if (releaseAt == QPoint(-1, -1))
            releaseAt = released->rect().center();

        auto loads = [&] { return form->model().LoadsStarted(); };
        const std::uint64_t before = loads();
        QTest::mousePress(pressed, Qt::MouseButton(pressButton), {}, QPoint(10, 10));
        QTest::mouseRelease(released, Qt::MouseButton(releaseButton), {}, releaseAt);
        // The first release has to end the press wherever it lands. If the picture still
        // remembered it, this release would look like a finished click.
        if (releaseAgain)
            QTest::mouseRelease(pressed, Qt::MouseButton(releaseButton), {}, QPoint(10, 10));

        QCOMPARE(loads(), before); // no load started, so none can ask the site later
        QCoreApplication::processEvents();
        QCOMPARE(form->tabs().count(), 1);
        QVERIFY(rec(t).done);
        QVERIFY(!rec(t).is_video);
        QCOMPARE(rec(t).list_url, SearchURL("twenty"));
        QCOMPARE(site.totalRequests(), 0);
        QVERIFY(form->search->isVisible());
    }

    // Follows one click through its two stages: the state right after it, while the page is
    // loading, and the finished watch page.
    void leftClickOpensItemInSameTab() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        form->ScrollItemsTo(5);
        QCOMPARE(visibleSlots(), (QList<int>{5, 6, 7}));

        QTest::mouseClick(form->infoimg[6], Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(form->tabs().count(), 1);
        QVERIFY(rec(t).is_video);
        QCOMPARE(rec(t).video_code, std::string("tw6"));
        // The new page starts at its top, while the position 5 of the page left behind is kept in
        // history entry 0, as the last check shows.
        QCOMPARE(rec(t).first_item, 0);
        // Shown at once in its loading state.
        QCOMPARE(form->Edit2->text(), QString::fromStdString(WatchURL("tw6")));
        QVERIFY(!form->search->isVisible());
        QVERIFY(visibleSlots().isEmpty());

        QVERIFY(waitLoaded(t));
        QCOMPARE(form->Edit1->text(), QString("Video 6"));
        QVERIFY(form->Button9->isVisible());
        QCOMPARE(form->ScrollBar1->value(), 0);
        // A watch page has room for four rows where the listing had three.
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(rec(t).history.size(), std::size_t(2));
        QCOMPARE(rec(t).history[0].scroll, 5);
    }

    // The new page's range is narrower than the old position: the clamp of the old position
    // must not count as a scroll of the new page.
    void leftClickFromFarDownShowsShortPageFromTop() {
        serveListing("far", {"Far", "far", 20, {}, {}});
        // Six related videos in four rows leave a scroll range of 0 to 2, far below the 17 that
        // the listing is scrolled to.
        serveWatch("far17", {"Short", "short", 6, {}, {}});
        int t = openListing("far");
        QVERIFY(waitLoaded(t));
        form->ScrollItemsTo(17);
        QCOMPARE(form->ScrollBar1->value(), 17);

        QTest::mouseClick(form->infoimg[17], Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).video_code, std::string("far17"));
        QCOMPARE(form->ScrollBar1->maximum(), 2);
        // Clamping the old 17 into the new range would have left 2, so 0 proves that the page was
        // shown from its start.
        QCOMPARE(form->ScrollBar1->value(), 0);
        QCOMPARE(rec(t).first_item, 0);
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2, 3}));
        // Entry 1 is the new page and must not take over the old position; entry 0 still holds 17
        // for the way back.
        QCOMPARE(rec(t).history[1].scroll, 0);
        QCOMPARE(rec(t).history[0].scroll, 17);
    }

    void middleClickOpensBackgroundTab() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        // Disabled with a single tab and enabled as soon as there is a second, even while that one
        // is loading.
        QVERIFY(!form->Button18->isEnabled());
        // Keeps the answer back, so that the loading caption can be checked without a race against
        // the local site.
        site.hold("/watch?v=tw2");

        QTest::mouseClick(form->infoimg[2], Qt::MiddleButton, {}, QPoint(30, 30));
        QCOMPARE(form->tabs().count(), 2);
        QCOMPARE(form->tabs().TabIndex(), 0);
        QCOMPARE(form->tabs().caption(1), QString("Loading..."));
        QVERIFY(form->Button18->isEnabled());
        QVERIFY(rec(1).is_video);
        QCOMPARE(rec(1).video_code, std::string("tw2"));
        // The current tab keeps its page and view.
        QVERIFY(!rec(0).is_video);
        QCOMPARE(rec(0).list_url, SearchURL("twenty"));
        QVERIFY(form->search->isVisible());
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));

        site.release("/watch?v=tw2");
        // Tab 1 is not in front, so this waits for its load and caption but not for a drawing.
        QVERIFY(waitLoaded(1));
        QCOMPARE(form->tabs().caption(1), QString("Video 2"));
        QCOMPARE(form->tabs().TabIndex(), 0);
        QVERIFY(!rec(0).is_video);
        QVERIFY(form->Button18->isEnabled());
    }

    void clickOnRelatedVideoStopsOnlyItsOwnTab_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("left: the tab turns into the new page") << int(Qt::LeftButton) << true;
        QTest::newRow("middle: the tab is untouched") << int(Qt::MiddleButton) << false;
    }
    void clickOnRelatedVideoStopsOnlyItsOwnTab() {
        QFETCH(int, button);
        QFETCH(bool, stopped);
        Tools tools("{URL}");
        // The download asks for a target through the dialogs, so the answer has to be there before
        // the button is clicked.
        dialogs->saveAnswer = tools.dir.filePath("video");

        // The pages served for the class link to rel3 but do not include it, and both data rows
        // open it.
        serveWatch("rel3", {"Related three", "rel", 20, {}, {}});
        int t = openVideo("tw4");
        QVERIFY(waitLoaded(t));
        QTest::mouseClick(form->Button9, Qt::LeftButton);
        QTest::mouseClick(form->Button23, Qt::LeftButton);
        // The click just starts a process. Waiting for the record makes sure that the script is
        // running before the test tries to stop it.
        QVERIFY(tools.player.WaitForRecord());
        QVERIFY(tools.ydl.WaitForRecord());
        QVERIFY(form->model().PlayerRunning(t) && form->model().DownloadRunning(t));
        // A tab has one player at a time, so its play button is off while that player runs.
        QVERIFY(!form->Button9->isEnabled());

        QTest::mouseClick(form->infoimg[3], Qt::MouseButton(button), {}, QPoint(20, 20));
        // The end of a process is noticed through the event loop, so the stopped case needs the
        // retry. In the other case the value is already right and the check passes at once.
        QTRY_COMPARE(form->model().PlayerRunning(t), !stopped);
        QTRY_COMPARE(form->model().DownloadRunning(t), !stopped);
        QCOMPARE(rec(t).video_code, std::string(stopped ? "rel3" : "tw4"));
        // A left click reuses the tab; a middle click puts the video into a second one, whose
        // index is 1.
        int opened = stopped ? t : 1;
        QCOMPARE(rec(opened).video_code, std::string("rel3"));
        QVERIFY(waitLoaded(opened));
        QCOMPARE(rec(opened).first_item, 0);
        if (!stopped) { // the tab with the running player still shows it
            QVERIFY(!form->Button9->isEnabled());
            QVERIFY(form->Button19->isEnabled());
        }
        form->model().StopAll(); // before their folder goes away
    }

    void wheelMovesOneItemPerEvent() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        QCOMPARE(form->view().page_rows, 3);
        // Twenty items less the three rows on show leave 17 as the last position.
        QCOMPARE(form->ScrollBar1->maximum(), 17);
        QVERIFY(form->ScrollBar1->isVisible());

        // Towards the user: down one item each time, however large the turn; the picture
        // does not use the wheel, so the window gets it.
        for (int step = 1; step <= 20; ++step) {
            wheel(step % 2 ? static_cast<QWidget*>(form) : form->infoimg[rec(t).first_item],
                  step % 3 ? -120 : -960);
            QCOMPARE(rec(t).first_item, qMin(step, 17));
            QCOMPARE(form->ScrollBar1->value(), qMin(step, 17));
        }
        QCOMPARE(visibleSlots(), (QList<int>{17, 18, 19}));
        // The visible rows are placed from the top whatever their item numbers: items 17, 18 and
        // 19 stand at y 102, 248 and 394.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(form->infoimg[17 + r]->y(), 102 + 146 * r);
        // Scrolling also writes the position into the current history entry, which is what Back
        // restores later.
        QCOMPARE(rec(t).history[rec(t).hist_pos].scroll, 17);

        for (int step = 1; step <= 20; ++step) {
            wheel(form, 120);
            // Counts down from 17 to 0 in 17 steps, and the last three must stay at 0.
            QCOMPARE(rec(t).first_item, qMax(17 - step, 0));
        }
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
    }

    // An item text longer than its box stays at its first line: the wheel over it and the
    // keys after a click on it move the list, never the text inside the box.
    void itemTextNeverScrollsItself() {
        // Makes a text of 150 words, too long for a box 138 pixels high. The first check below
        // confirms this, since otherwise the box would have nothing to scroll and the test would
        // prove nothing.
        QString words;
        for (int i = 0; i < 150; ++i)
            words += QString("word%1 ").arg(i);
        serveListing("longtext", {"Long", "lt", 20, {}, words});
        int t = openListing("longtext");
        QVERIFY(waitLoaded(t));
        QPlainTextEdit* memo = form->infomemo[0];
        QVERIFY(memo->verticalScrollBar()->maximum() > 0); // the text does not fit
        QCOMPARE(memo->verticalScrollBar()->value(), 0);

        // Sent to the viewport, the inner widget that receives mouse and wheel input in a Qt text
        // edit. Both the box and the list are checked, as the turn must move the list alone.
        wheel(memo->viewport(), -120);
        QCOMPARE(rec(t).first_item, 1);
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        wheel(memo->viewport(), 120);
        QCOMPARE(rec(t).first_item, 0);
        QCOMPARE(memo->verticalScrollBar()->value(), 0);

        // Below a row's text: its long title is a link that would open the video.
        QPlainTextEdit* other = form->infomemo[1];
        QTest::mouseClick(other->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, other->viewport()->height() - 4));
        QVERIFY(!rec(t).is_video);
        // The click must not give a text box the focus, or the box would be the first to receive
        // the keys that follow.
        QVERIFY(QApplication::focusWidget() != memo && QApplication::focusWidget() != other);
        // From 0 these three keys go to 3, back to 0 and then to 1, so the final 1 depends on each
        // of them.
        key(Qt::Key_PageDown);
        key(Qt::Key_PageUp);
        key(Qt::Key_Down);
        QCOMPARE(rec(t).first_item, 1);
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
    }

    // A click beside the handle moves the list by one item, towards the click.
    void clickBesideScrollHandleMovesOneItem() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        QScrollBar* bar = form->ScrollBar1;
        form->ScrollItemsTo(5);
        // With the list at 5 of 17 the handle lies between these two points, one near each end of
        // the bar.
        const QPoint below(bar->width() / 2, bar->height() - 24);
        const QPoint above(bar->width() / 2, 24);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, below);
        QCOMPARE(rec(t).first_item, 6);
        QCOMPARE(visibleSlots().value(0), 6);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, above);
        // The first click took the list from 5 to 6, so two clicks above end at 4.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, above);
        QCOMPARE(rec(t).first_item, 4);
        QCOMPARE(visibleSlots().value(0), 4);
    }

    void wheelDoesNothingWhileListFits() {
        int t = openListing("three");
        QVERIFY(waitLoaded(t));
        QVERIFY(!form->ScrollBar1->isVisible());
        // Three items in three rows leave no range, so the turn has nowhere to go and the first
        // item stays on top.
        wheel(form, -120);
        QCOMPARE(rec(t).first_item, 0);
        QCOMPARE(form->ScrollBar1->value(), 0);
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
    }

    void scrollKeys_data() {
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // A listing has 3 rows of 20 items (0 .. 17), a watch page 4 rows (0 .. 16).
        QTest::newRow("listing page down") << false << 0 << int(Qt::Key_PageDown) << 3;
        // A page is three rows, so 16 + 3 would be 19; the end of the range holds it at 17.
        QTest::newRow("listing page down at end") << false << 16 << int(Qt::Key_PageDown) << 17;
        QTest::newRow("listing page up") << false << 10 << int(Qt::Key_PageUp) << 7;
        // The same at the top: 1 - 3 would be negative and becomes 0.
        QTest::newRow("listing page up at top") << false << 1 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("listing end") << false << 4 << int(Qt::Key_End) << 17;
        QTest::newRow("listing home") << false << 12 << int(Qt::Key_Home) << 0;
        QTest::newRow("listing down") << false << 17 << int(Qt::Key_Down) << 17;
        QTest::newRow("listing up") << false << 5 << int(Qt::Key_Up) << 4;
        QTest::newRow("watch page down") << true << 0 << int(Qt::Key_PageDown) << 4;
        QTest::newRow("watch end") << true << 2 << int(Qt::Key_End) << 16;
        QTest::newRow("watch home") << true << 9 << int(Qt::Key_Home) << 0;
        QTest::newRow("watch down") << true << 3 << int(Qt::Key_Down) << 4;
    }
    void scrollKeys() {
        QFETCH(bool, video);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        int t = video ? openVideo("tw0") : openListing("twenty");
        QVERIFY(waitLoaded(t));
        QCOMPARE(form->ScrollBar1->maximum(), video ? 16 : 17);
        form->ScrollItemsTo(start);
        QCOMPARE(rec(t).first_item, start);
        // The fetched column named key hides the helper of that name, so the call has to go
        // through this.
        this->key(key);
        QCOMPARE(rec(t).first_item, expected);
        QCOMPARE(form->ScrollBar1->value(), expected);
        // The record, the scroll bar and the drawn rows are checked one by one, because each could
        // be right while the others lag behind.
        QCOMPARE(visibleSlots().value(0), expected);
    }

    void homeInSearchBoxMovesCaretAndScrolls() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        // A finished listing puts the focus into its search box, so the typed letters and the Home
        // key both arrive there.
        QCOMPARE(QApplication::focusWidget(), form->search);
        QTest::keyClicks(form->search, "abc");
        form->ScrollItemsTo(9);
        // The caret stands behind the three typed letters. Home then has to do two things at once:
        // move the caret to 0 and bring the list from 9 to the top.
        QCOMPARE(form->search->cursorPosition(), 3);
        key(Qt::Key_Home);
        QCOMPARE(form->search->cursorPosition(), 0);
        QCOMPARE(rec(t).first_item, 0);
        QCOMPARE(form->search->text(), QString("abc"));
    }

    void keysScrollWhateverControlHasFocus() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        form->Edit2->setFocus();
        QCOMPARE(QApplication::focusWidget(), form->Edit2);
        key(Qt::Key_PageDown);
        QCOMPARE(rec(t).first_item, 3);
        // A text box would use End for its own cursor, so the move from 3 to 17 shows that the
        // window gets the key even here.
        form->infomemo[3]->setFocus();
        QCOMPARE(QApplication::focusWidget(), form->infomemo[3]);
        key(Qt::Key_End);
        QCOMPARE(rec(t).first_item, 17);
    }

    void keysDoNothingWhileScrollBarHidden() {
        site.setBody("/results?q=slowtwenty",
                     test::ListingPage({"Slow", "tw", 20, {}, {}}, site.origin()));
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        form->ScrollItemsTo(5);
        // Holds the tab in its loading state, where the scroll bar is hidden although the record
        // still has its position 5.
        site.hold("/results?q=slowtwenty");
        form->model().StartSearchLoad(SearchURL("slowtwenty"), t);
        // The load was started on the model directly, so the window is told to draw the tab in its
        // new state.
        form->ShowCurrentTab();
        QVERIFY(!form->ScrollBar1->isVisible());
        for (int k : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up})
            key(k);
        QCOMPARE(rec(t).first_item, 5);
        site.release("/results?q=slowtwenty");
        QVERIFY(waitLoaded(t));
        // The position survives the load because the new page has 20 items as well, and 5 lies
        // within its range.
        QCOMPARE(form->ScrollBar1->value(), 5);
        QCOMPARE(visibleSlots().value(0), 5);

        // A listing that fits: no scroll bar, and the keys leave the view alone.
        int small = openListing("three");
        QVERIFY(waitLoaded(small));
        key(Qt::Key_End);
        key(Qt::Key_PageDown);
        QCOMPARE(rec(small).first_item, 0);
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
    }

    void enterInSearchBoxKeepsScrollPosition_data() {
        QTest::addColumn<int>("newCount");
        QTest::addColumn<int>("expected");
        // The old position is 10. Twenty items allow up to 17 and keep it, twelve allow up to 12 -
        // 3 = 9, and two fit without scrolling, which gives 0.
        QTest::newRow("enough items") << 20 << 10;
        QTest::newRow("last full page") << 12 << 9;
        QTest::newRow("all fit") << 2 << 0;
    }
    void enterInSearchBoxKeepsScrollPosition() {
        QFETCH(int, newCount);
        QFETCH(int, expected);
        // The query also names the items: 12 gives the query "n12", the prefix "nn12" and a title
        // such as "nn12 9", which the text check below puts together again.
        QString query = QString("n%1").arg(newCount);
        serveListing(query, {"New " + query, "n" + query, newCount, {}, {}});
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        form->ScrollItemsTo(10);
        QCOMPARE(QApplication::focusWidget(), form->search);
        QTest::keyClicks(form->search, query);
        // The record takes over the text as it is typed, before Return starts the search.
        QCOMPARE(rec(t).search_text, query.toStdString());
        key(Qt::Key_Return);
        QCOMPARE(rec(t).list_url, SearchURL(query.toStdString()));
        QCOMPARE(form->tabs().caption(t), QString("Loading..."));
        QVERIFY(form->isEnabled());
        // Drawn at once as a loading tab.
        QVERIFY(visibleSlots().isEmpty());
        QVERIFY(!form->search->isVisible());
        QCOMPARE(form->Edit2->text(), QString::fromStdString(SearchURL(query.toStdString())));

        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).item_count, newCount);
        QCOMPARE(rec(t).first_item, expected);
        QCOMPARE(form->ScrollBar1->value(), expected);
        // Visible for 20 and 12 items, but not for 2, which fit into the three rows.
        QCOMPARE(form->ScrollBar1->isVisible(), newCount > 3);
        QCOMPARE(visibleSlots().value(0), expected);
        QCOMPARE(memoLine(expected, 0), QString("n%1 %2").arg(query).arg(expected));
        if (expected != 10) // clamped: the new history entry follows
            QCOMPARE(rec(t).history[rec(t).hist_pos].scroll, expected);
    }

    void pagerShowsFromFirstItemAndBackRestores() {
        ListingContent first{
            "Pages", "pg", 20, {{"1", "q=pages&page=1"}, {"2", "q=pages&page=2"}}, {}};
        serveListing("pages", first);
        ListingContent second{
            "Pages two",
            "pb",
            20,
            {{"1", "q=pages&page=1"}, {"2", "q=pages&page=2"}, {"3", "q=pages&page=3"}},
            {}};
        // The second page has a third pager link and another prefix, so the buttons and the titles
        // both tell which page is on show.
        site.setBody("/results?q=pages&page=2", test::ListingPage(second, site.origin()));
        for (int i = 0; i < 20; ++i)
            site.setBody(test::ThumbTarget("pb", i), test::PngBytes(Qt::green));

        int t = openListing("pages");
        QVERIFY(waitLoaded(t));
        QVERIFY(form->pager[0]->isVisible() && form->pager[1]->isVisible());
        QVERIFY(!form->pager[2]->isVisible());
        QCOMPARE(form->pager[1]->text(), QString("2"));
        QTest::keyClicks(form->search, "pages");
        // Leaves the first page at 10, so that there is a position to come back to.
        form->ScrollItemsTo(10);

        QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        QCOMPARE(rec(t).list_url, SiteOrigin() + "/results?q=pages&page=2");
        // A pager link begins at the top, unlike a search typed into the box, which keeps the
        // position. The record changes with the click and not when the page arrives.
        QCOMPARE(rec(t).first_item, 0);
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).first_item, 0);
        QCOMPARE(form->ScrollBar1->value(), 0);
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
        QCOMPARE(memoLine(0, 0), QString("pb 0"));
        QVERIFY(form->pager[2]->isVisible());
        // Moving between pages must not lose the words in the search box.
        QCOMPARE(form->search->text(), QString("pages"));

        QTest::mouseClick(form->Button12, Qt::LeftButton); // Back
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).list_url, SearchURL("pages"));
        // Back restores the address and also the position that was stored in the history when the
        // pager link was followed.
        QCOMPARE(rec(t).first_item, 10);
        QCOMPARE(form->ScrollBar1->value(), 10);
        QCOMPARE(visibleSlots(), (QList<int>{10, 11, 12}));
        // Slot 10 now stands in the top row, so slots are placed by the scroll position and have
        // no fixed place of their own.
        QCOMPARE(form->infoimg[10]->y(), 102);
        QCOMPARE(memoLine(10, 0), QString("pg 10"));
    }

    void drawWithCachedThumbnailsMakesNoRequest() {
        serveListing("cached", {"Cached", "ca", 6, {}, {}});
        int t = openListing("cached");
        // All six pictures are awaited although just three rows are visible, so thumbnails below
        // the window's edge must be loaded too.
        QVERIFY(waitLoaded(t));
        for (int i = 0; i < 6; ++i)
            QTRY_VERIFY2(!form->infoimg[i]->pixmap().isNull(), qPrintable(QString::number(i)));

        site.resetCounts();
        int other = openListing("three");
        QVERIFY(waitLoaded(other));
        site.resetCounts();
        form->tabs().SetTabIndex(t);
        QCOMPARE(memoLine(0, 0), QString("ca 0"));
        QVERIFY(!form->infoimg[0]->pixmap().isNull()); // placed at once: decoded before
        QCOMPARE(site.totalRequests(), 0);

        // One thumbnail gone from the cache: the tab's decoded pictures still show it.
        QString file = env->cacheDir() + "ca4";
        QVERIFY(QFile::exists(file));
        QVERIFY(QFile::remove(file));
        form->tabs().SetTabIndex(other);
        form->tabs().SetTabIndex(t);
        QVERIFY(!form->infoimg[4]->pixmap().isNull());
        QCOMPARE(site.totalRequests(), 0);

        // Once the window has let them go (a full store drops the tabs shown longest ago),
        // exactly that one is fetched again, off the GUI thread, and shows when it is in.
        form->tabs().SetTabIndex(other);
        // Pictures are dropped by the tab's own id and not by its index.
        form->pictures().DropTab(rec(t).id);
        form->tabs().SetTabIndex(t);
        QTRY_VERIFY(!form->infoimg[4]->pixmap().isNull());
        // One request in total: the other five pictures are decoded again from their files in the
        // cache folder.
        QCOMPARE(site.requestCount(test::ThumbTarget("ca", 4)), 1);
        QCOMPARE(site.totalRequests(), 1);
        QVERIFY(QFile::exists(file));
    }

    void undecodableThumbnailShowsEmptyBox() {
        // The bytes begin like a GIF but hold no image, so they arrive without an error and fail
        // in the decoder.
        serveListing("bad", {"Bad", "bd", 3, {}, {}}, QByteArray("GIF89a but not really"));
        // Replaces the middle item's thumbnail with a real picture, so one good row between two
        // bad ones shows that a failure does not stop the rest.
        site.setBody(test::ThumbTarget("bd", 1), test::PngBytes(Qt::yellow));
        // Opened first to fill the same slots with pictures, which a later draw could leave
        // standing by mistake.
        int good = openListing("twenty");
        QVERIFY(waitLoaded(good));
        QTRY_VERIFY(!form->infoimg[0]->pixmap().isNull());
        QTRY_VERIFY(!form->infoimg[2]->pixmap().isNull());

        // The slots showed pictures of the first tab; the new draw must not keep them.
        int bad = openListing("bad");
        QVERIFY(waitLoaded(bad));
        QVERIFY(form->infoimg[0]->pixmap().isNull());
        QVERIFY(form->infoimg[2]->pixmap().isNull());
        QTRY_VERIFY(!form->infoimg[1]->pixmap().isNull());
        // Nothing is left to decode after this, so the empty boxes checked next are final and not
        // just waiting for a picture.
        QTRY_COMPARE(form->pictures().Pending(), 0);
        QVERIFY(form->infoimg[0]->pixmap().isNull());
        QVERIFY(form->infoimg[2]->pixmap().isNull());
        QCOMPARE(memoLine(2, 0), QString("bd 2"));
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
    }

    void rowsAndRangeFollowWindowSize() {
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        // The bar fills the right edge below the controls: 800 - 16 = 784 for x, and 550 - 102 =
        // 448 for the height.
        QCOMPARE(form->ScrollBar1->geometry(), QRect(800 - 16, 102, 16, 448));
        form->ScrollItemsTo(17);
        QCOMPARE(visibleSlots(), (QList<int>{17, 18, 19}));
        // The third row starts at 102 + 292 = 394, and the picture stands at x 536, which leaves 2
        // pixels between it and the bar.
        QCOMPARE(form->infoimg[19]->geometry(), QRect(800 - 16 - 246 - 2, 102 + 2 * 146, 246, 138));
        // The text runs from x 4 to 532, so a gap of 4 pixels remains before the picture at 536.
        QCOMPARE(form->infomemo[19]->geometry(),
                 QRect(4, 102 + 2 * 146, 800 - 16 - 246 - 2 - 8, 138));

        // A tab with fewer items shows from its own first item, then the first one's view
        // comes back at its own position.
        int small = openListing("five");
        QVERIFY(waitLoaded(small));
        QCOMPARE(rec(small).first_item, 0);
        QCOMPARE(form->ScrollBar1->maximum(), 2);
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
        form->ScrollItemsTo(2);
        // Stored in this tab's own history, so the switch back to the first tab finds its 17
        // unchanged.
        QCOMPARE(rec(small).history[0].scroll, 2);
        form->tabs().SetTabIndex(t);
        QCOMPARE(form->ScrollBar1->value(), 17);
        QCOMPARE(visibleSlots(), (QList<int>{17, 18, 19}));

        // Taller until all five fit: no scroll bar, the list starts at item 0 and the
        // history entry follows.
        form->tabs().SetTabIndex(small);
        QCOMPARE(visibleSlots(), (QList<int>{2, 3, 4}));
        // Exactly five rows of 146 below the controls, a window height of 832.
        form->resize(800, 102 + 5 * 146);
        QTRY_COMPARE(form->height(), 102 + 5 * 146);
        QCOMPARE(form->view().page_rows, 5);
        QVERIFY(!form->ScrollBar1->isVisible());
        QCOMPARE(form->ScrollBar1->maximum(), 0);
        // With five rows for five items 0 is the sole position left, so the stored 2 has to go
        // from the record and from the history.
        QCOMPARE(rec(small).first_item, 0);
        QCOMPARE(rec(small).history[0].scroll, 0);
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2, 3, 4}));
    }

    void tabLastSeenInSmallerWindowStartsAtItemZero() {
        int small = openListing("five");
        QVERIFY(waitLoaded(small));
        form->ScrollItemsTo(2);
        QCOMPARE(rec(small).history[0].scroll, 2);
        int big = openListing("twenty");
        QVERIFY(waitLoaded(big));
        QCOMPARE(form->ScrollBar1->value(), 0);
        // Resized while the other tab is in front, so the change of range does not touch the tab
        // that was left at 2.
        form->resize(800, 102 + 5 * 146);
        QTRY_COMPARE(form->view().page_rows, 5);

        // The scroll bar already stands at 0, so only the view's own clamp can fix the
        // tab's position and its history entry.
        form->tabs().SetTabIndex(small);
        QCOMPARE(rec(small).first_item, 0);
        QCOMPARE(rec(small).history[0].scroll, 0);
        QVERIFY(!form->ScrollBar1->isVisible());
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2, 3, 4}));
    }

    void playlistStepsAndEdgeButtons() {
        QList<PlaylistEntry> entries;
        // The codes carry the list and a position counted from 1: entry 0 is
        // "pl0&list=PL9&index=1". The same string is the video's code and the tail of its address.
        for (int k = 0; k < 3; ++k)
            entries << PlaylistEntry{QString("pl%1&list=PL9&index=%2").arg(k).arg(k + 1),
                                     QString("Entry %1").arg(k)};
        // Each page holds the whole playlist, so the position can be found again after every step.
        for (int k = 0; k < 3; ++k)
            serveWatch(entries[k].code, {QString("Entry %1").arg(k), "rel", 20, "Mix", entries});

        int t = openVideo(entries[0].code);
        QVERIFY(waitLoaded(t));
        // Counted from 0, although the index in the address begins at 1.
        QCOMPARE(rec(t).playlist_pos, 0);
        for (QPushButton* b :
             {form->Button20, form->Button21, form->Button22, form->Button28, form->Button31})
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        // The step back is off at the first entry and the step forward at the last, so neither can
        // leave the list; in the middle both are on.
        QVERIFY(!form->Button21->isEnabled());
        QVERIFY(form->Button22->isEnabled());
        // The playlist window follows the tab: its selected line is compared with the position
        // after several of the steps.
        QCOMPARE(app->form5().SelectedLine(), 0);

        // A step keeps the scroll position, like a typed search.
        form->ScrollItemsTo(6);
        QTest::mouseClick(form->Button22, Qt::LeftButton);
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).video_code, entries[1].code.toStdString());
        QCOMPARE(rec(t).playlist_pos, 1);
        QCOMPARE(rec(t).first_item, 6);
        QVERIFY(form->Button21->isEnabled() && form->Button22->isEnabled());
        QCOMPARE(app->form5().SelectedLine(), 1);

        QTest::mouseClick(form->Button22, Qt::LeftButton);
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).playlist_pos, 2);
        QVERIFY(form->Button21->isEnabled());
        QVERIFY(!form->Button22->isEnabled());
        QCOMPARE(form->Edit1->text(), QString("Entry 2"));

        QTest::mouseClick(form->Button21, Qt::LeftButton);
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).video_code, entries[1].code.toStdString());
        QCOMPARE(app->form5().SelectedLine(), 1);
    }

    void closingLastTabLeavesNoTabView_data() {
        QTest::addColumn<bool>("video");
        QTest::newRow("listing") << false;
        QTest::newRow("watch page in a playlist") << true;
    }
    void closingLastTabLeavesNoTabView() {
        QFETCH(bool, video);
        QString code = "pl0&list=PL9&index=1";
        // Two entries are enough to make the playlist buttons appear, which the test then expects
        // to vanish with the tab.
        serveWatch(code, {"Entry 0", "rel", 20, "Mix", {{code, "Entry 0"}, {"pl1&list=PL9", "E"}}});
        int t = video ? openVideo(code) : openListing("twenty");
        QVERIFY(waitLoaded(t));
        QVERIFY(form->Button15->isEnabled());
        // Makes sure that there is something to hide; without it the checks after the close could
        // pass on a view that was empty all along.
        QVERIFY(!visibleSlots().isEmpty());

        key(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(form->tabs().count(), 0);
        QCOMPARE(form->Edit2->text(), QString());
        QVERIFY(!form->search->isVisible());
        QVERIFY(!form->Edit1->isVisible());
        QVERIFY(!form->ScrollBar1->isVisible());
        QVERIFY(visibleSlots().isEmpty());
        for (QPushButton* b : form->pager)
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        // These belong to the shown page and disappear with it.
        for (QPushButton* b :
             {form->Button9, form->Button19, form->Button23, form->Button10, form->Button20,
              form->Button21, form->Button22, form->Button28, form->Button31})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        // These act on a tab and stay in place, but have nothing to work on now.
        for (QPushButton* b : {form->Button12, form->Button13, form->Button14, form->Button15,
                               form->Button25, form->Button17, form->Button18, form->Button29})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // These need no tab, so the user can still open one or reach the other windows.
        for (QPushButton* b :
             {form->newbtn, form->Button11, form->Button16, form->Button26, form->Button30,
              form->Button32, form->Button33, form->Button27, form->Button24})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

        // Typing into the address box does not stick, and the wheel has nothing to move.
        QTest::keyClicks(form->Edit2, "x");
        QCOMPARE(form->Edit2->text(), QString());
        wheel(form, -120);
        QVERIFY(!form->ScrollBar1->isVisible());
    }

    void markupInTitlesShowsLiterally() {
        // The title is escaped in the page. It has to be decoded once and then shown as plain
        // text, with the tags readable and no picture loaded for them.
        serveListing("markup", {"Markup", "mk", 2, {}, "&lt;b&gt;x&lt;/b&gt; &lt;img src=x&gt;"});
        int t = openListing("markup");
        QVERIFY(waitLoaded(t));
        QCOMPARE(memoLine(0, 0), QString("<b>x</b> <img src=x>"));

        serveWatch("mkv", {"&lt;b&gt;Bold&lt;/b&gt; &lt;img src=x&gt;", "rel", 1, {}, {}});
        int v = openVideo("mkv");
        QVERIFY(waitLoaded(v));
        QCOMPARE(form->Edit1->text(), QString("<b>Bold</b> <img src=x>"));
        // A caption is cut after 20 characters and gets three dots: "<b>Bold</b>" has 11, the
        // blank makes 12, and "<img src" fills the rest.
        QCOMPARE(form->tabs().caption(v), QString("<b>Bold</b> <img src..."));
    }

    // A page that cannot load says why in the page area; a listing keeps its search box and
    // "R", so the query can be fixed or tried again.
    void failedPageSaysWhy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("video");
        QTest::newRow("refused connection") << "refused" << false;
        QTest::newRow("untrusted certificate") << "tls" << false;
        QTest::newRow("listing not found") << "404" << false;
        QTest::newRow("watch page not found") << "404" << true;
    }
    void failedPageSaysWhy() {
        QFETCH(QString, kind);
        QFETCH(bool, video);
        test::FixtureSite stranger({}, true); // a certificate the program does not trust
        QString address, reason;
        if (kind == "refused") {
            // Nothing listens on this port, so the connection is refused at once and the port
            // number is known for the expected text.
            const int port = test::UnusedLoopbackPort();
            address = QString("https://127.0.0.1:%1/results?q=lost").arg(port);
            reason = QString("Connection refused by 127.0.0.1:%1.").arg(port);
        } else if (kind == "tls") {
            QVERIFY(stranger.start());
            address = stranger.origin() + "/results?q=lost";
            reason =
                "TLS failure: the certificate of " + stranger.origin().mid(8) + " is not trusted";
        } else {
            site.setStatus(video ? "/watch?v=gone" : "/results?q=gone", 404);
            address = QString::fromStdString(SearchURL("gone"));
            reason = "HTTP 404 Not Found.";
        }
        int t = form->model().NewTab(false, true);
        if (video) {
            form->model().StartVideoLoad("gone", t);
        } else {
            // Set before the load, so there are words in the box that the failure could lose.
            form->model().SetSearchText(t, "lost words");
            form->model().StartSearchLoad(address.toStdString(), t);
        }
        // A failed load also ends as done, captioned and shown, so the usual wait covers it; the
        // failed flag tells the two apart.
        QVERIFY(waitLoaded(t));
        QVERIFY(rec(t).failed);
        QCOMPARE(form->tabs().caption(t), QString("Failed to load."));
        QVERIFY(form->PageNote->isVisible());
        const QString note = form->PageNote->text();
        // Just the beginning is fixed, as the note may go on after the reason. A mismatch prints
        // the whole note.
        QVERIFY2(note.startsWith("Failed to load.\n" + reason), qPrintable(note));
        QVERIFY(form->Button14->isEnabled());
        QVERIFY(visibleSlots().isEmpty());
        // A watch page has no search box to keep, so the rest of the test is about listings.
        QCOMPARE(form->search->isVisible(), !video);
        if (video)
            return;
        QCOMPARE(form->search->text(), QString("lost words"));
        QCOMPARE(QApplication::focusWidget(), form->search);

        // Fixed and tried again from the box.
        form->search->clear();
        QTest::keyClicks(form->search, "twenty");
        key(Qt::Key_Return);
        QVERIFY(waitLoaded(t));
        QVERIFY(!rec(t).failed);
        QVERIFY(!form->PageNote->isVisible());
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
    }

    void refreshRetriesAFailedPage() {
        serveListing("later", {"Later", "lt", 3, {}, {}});
        // Changes the status but not the registered body, so setting it back to 200 further down
        // is enough to make the page good again.
        site.setStatus("/results?q=later", 503);
        int t = openListing("later");
        QVERIFY(waitLoaded(t));
        QVERIFY(form->PageNote->text().contains("HTTP 503 Service Unavailable."));
        site.setStatus("/results?q=later", 200);
        // Reloads the address that the failed tab still holds; the note must then give way to the
        // three rows.
        QTest::mouseClick(form->Button14, Qt::LeftButton);
        QVERIFY(waitLoaded(t));
        QVERIFY(!rec(t).failed);
        QVERIFY(!form->PageNote->isVisible());
        QCOMPARE(visibleSlots(), (QList<int>{0, 1, 2}));
    }

    // The way in: with no tab the page area says how to start, and a new tab's search box
    // says what to type.
    void emptyWindowShowsTheWayIn() {
        QCOMPARE(form->tabs().count(), 0);
        QVERIFY(form->PageNote->isVisible());
        const QString hint = form->PageNote->text();
        // The hint has to name the buttons and keys that work without a tab. A missing one is
        // reported by its own text.
        for (const char* words : {"\"+\"", "Ctrl+T", "\"W\"", "F1"})
            QVERIFY2(hint.contains(words), words);
        key(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(!form->PageNote->isVisible());
        QVERIFY(form->search->isVisible());
        QVERIFY(!form->search->placeholderText().isEmpty());
        key(Qt::Key_W, Qt::ControlModifier);
        // Closing the last tab leads back to the same hint as at the start, not to an empty area.
        QCOMPARE(form->PageNote->text(), hint);
        QVERIFY(form->PageNote->isVisible());
    }

    // Alt+Left and Alt+Right, and the mouse's back and forward buttons wherever the pointer
    // is, step through the tab's history like "<" and ">".
    void backAndForwardKeysAndMouseButtons_data() {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<QString>("over"); // the control the mouse button is pressed on
        QTest::newRow("keys") << false << "";
        QTest::newRow("mouse over a picture") << true << "infoimg0";
        QTest::newRow("mouse over a text") << true << "infomemo1";
        QTest::newRow("mouse over the window") << true << "Form1";
    }
    void backAndForwardKeysAndMouseButtons() {
        QFETCH(bool, mouse);
        QFETCH(QString, over);
        int t = openListing("twenty");
        QVERIFY(waitLoaded(t));
        // A second load in the same tab gives it two history entries, "twenty" at 0 and "five" at
        // 1, with the second one current.
        form->model().StartSearchLoad(SearchURL("five"), t);
        QVERIFY(waitLoaded(t));
        auto step = [&](bool back) {
            if (!mouse) {
                key(back ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
                return;
            }
            // findChild looks below the window and cannot return the window itself, so that case
            // is handled apart.
            QWidget* target =
                over == "Form1" ? static_cast<QWidget*>(form) : form->findChild<QWidget*>(over);
            // A text edit gets its mouse input through its viewport, so the button is pressed
            // there.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
                target = memo->viewport();
            QTest::mousePress(target, back ? Qt::BackButton : Qt::ForwardButton, {}, QPoint(5, 5));
            QTest::mouseRelease(target, back ? Qt::BackButton : Qt::ForwardButton, {},
                                QPoint(5, 5));
        };
        step(true);
        QCOMPARE(rec(t).list_url, SearchURL("twenty"));
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).hist_pos, 0);
        step(true); // nothing further back
        QCOMPARE(rec(t).hist_pos, 0);
        // Still done, so the extra step back did not load the same page again.
        QVERIFY(rec(t).done);
        step(false);
        QCOMPARE(rec(t).list_url, SearchURL("five"));
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).hist_pos, 1);
        QCOMPARE(form->tabs().count(), 1);
    }

    void f1ShowsKeysAndButtons() {
        QVERIFY(!app->form12().isVisible());
        key(Qt::Key_F1);
        QVERIFY(app->form12().isVisible());
        QVERIFY(app->form12().Memo1->toPlainText().contains("Ctrl+T"));
    }

    // A refused cache folder is said once, on the first page load that meets it.
    void refusedCacheFolderIsSaidOnce() {
        QTemporaryDir open;
        // These flags give reading, writing and searching to everybody, which is the state that
        // the program refuses.
        QVERIFY(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
        const std::string saved = SettingsStore::instance().tmp();
        // File names are appended directly to this path, so it has to end in a slash.
        SettingsStore::instance().setTmp((open.path() + "/").toStdString());
        // Puts the old folder back on every way out, including a failed check, which returns from
        // the test early.
        auto restore = qScopeGuard([&] { SettingsStore::instance().setTmp(saved); });
        int t = openListing("three");
        QVERIFY(waitLoaded(t));
        QTRY_COMPARE(dialogs->messages.size(), 1);
        const QString message = dialogs->messages.first();
        QVERIFY2(message.startsWith("Cannot write cache! The cache folder " + open.path() +
                                    "/ is refused: writable by others."),
                 qPrintable(message));
        QVERIFY(message.contains("Prefs (the \"?\" button)"));
        QVERIFY(!rec(t).failed); // shown all the same
        int again = openListing("five");
        QVERIFY(waitLoaded(again));
        // Gives a second message time to appear; without the pause the count could be read before
        // it was shown.
        QTest::qWait(100);
        QCOMPARE(dialogs->messages.size(), 1);
    }

    // A right click on a row's picture or text opens its menu; each entry acts on that row's
    // video, not on the tab's page.
    void rowMenu_data() {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("entry");
        const QStringList entries{
            "Open",     "Open in new tab", "Play",     "Play sound only",
            "Download", "Copy link",       "Bookmark", "Add to custom playlist"};
        // Eight rows go through the picture, one for each entry. The text needs one more row to
        // show that it opens the same menu.
        for (const QString& entry : entries)
            QTest::newRow(qPrintable("picture: " + entry)) << "infoimg1" << entry;
        QTest::newRow("text: Open in new tab") << "infomemo1"
                                               << "Open in new tab";
    }
    void rowMenu() {
        QFETCH(QString, on);
        QFETCH(QString, entry);
        Tools tools("-o {TARGET} {URL}");
        const QTemporaryDir& dir = tools.dir;
        const test::RecordingScript& player = tools.player;
        const test::RecordingScript& ydl = tools.ydl;
        dialogs->saveAnswer = dir.filePath("row video");
        // The playlist is shared by the whole process, so entries from an earlier test or data row
        // would spoil the exact comparison below.
        custom_playlist().Clear();
        serveListing("menu", {"Menu", "mn", 3, {}, {}});
        serveWatch("mn1", {"Video 1", "rel", 2, {}, {}});
        int t = openListing("menu");
        QVERIFY(waitLoaded(t));
        site.resetCounts();

        QWidget* target = form->findChild<QWidget*>(on);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
            target = memo->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        // Returns with the menu open and not after it has closed, so the test can find it by name
        // and choose an entry.
        QApplication::sendEvent(target, &event);
        auto* menu = form->findChild<QMenu*>("ItemMenu");
        QVERIFY(menu);
        QStringList texts;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            if (action->text() == entry)
                chosen = action;
        }
        // The row names its uploader's channel, so the menu leads there too.
        QCOMPARE(texts, (QStringList{"Open", "Open in new tab", "Play", "Play sound only",
                                     "Download", "Copy link", "Bookmark", "Add to custom playlist",
                                     "Open channel", "Subscribe to Uploader 1"}));
        QVERIFY(chosen && chosen->isEnabled());
        chosen->trigger();
        // Turns null when the menu is deleted, which happens some time after the close. Later
        // searches by name depend on the old menu being gone.
        QPointer<QMenu> closed = menu;
        menu->close();
        QTRY_VERIFY(!closed); // a new right click makes a new menu

        const std::string code = "mn1";
        const QString url = QString::fromStdString(WatchURL(code));
        if (entry == "Open") {
            QCOMPARE(form->tabs().count(), 1);
            QCOMPARE(rec(t).video_code, code);
            QVERIFY(waitLoaded(t));
            QCOMPARE(form->Edit1->text(), QString("Video 1"));
        } else if (entry == "Open in new tab") {
            QCOMPARE(form->tabs().count(), 2);
            // The new tab stays in the background, and the listing keeps the front.
            QCOMPARE(form->CurrentTab(), t);
            QCOMPARE(rec(1).video_code, code);
            QVERIFY(waitLoaded(1));
            QCOMPARE(form->tabs().caption(1), QString("Video 1"));
            QVERIFY(!rec(t).is_video);
        } else if (entry == "Play") {
            QVERIFY(player.WaitForRecord());
            QCOMPARE(player.Arguments(), QStringList{url});
            QVERIFY(form->model().PlayerRunning(t));
            // One player per tab: the menu says so while it runs.
            QApplication::sendEvent(target, &event);
            auto* again = form->findChild<QMenu*>("ItemMenu");
            QVERIFY(again);
            // Entries 2 and 3, counted from 0, are the two ways to play; both wait for the running
            // player.
            QVERIFY(!again->actions().at(2)->isEnabled());
            QVERIFY(!again->actions().at(3)->isEnabled());
            again->close();
        } else if (entry == "Play sound only") {
            // This template has no {FORMAT}; test_watch_page checks the format itself.
            QVERIFY(player.WaitForRecord());
            QCOMPARE(player.Arguments(), QStringList{url});
        } else if (entry == "Download") {
            // The test's home has no Downloads folder: the dialog opens in the home folder.
            QCOMPARE(dialogs->suggestedNames, QStringList{QDir::homePath() + "/mn_1"});
            QVERIFY(ydl.WaitForRecord());
            // The target contains a blank and still arrives as one argument, so it is not split
            // after it is put into the template.
            QCOMPARE(ydl.Arguments(), (QStringList{"-o", dir.filePath("row video"), url}));
            QVERIFY(form->model().DownloadRunning(t));
            QVERIFY(app->form6().isVisible());
        } else if (entry == "Copy link") {
            QCOMPARE(QGuiApplication::clipboard()->text(), url);
        } else if (entry == "Bookmark") {
            QCOMPARE(app->form4().bookmarks().count(), 1);
            const bm_entry& mark = app->form4().bookmarks().entries().front();
            QVERIFY(mark.is_video);
            // A bookmark of a video keeps the bare code and not the full address that "Copy link"
            // gives.
            QCOMPARE(mark.url, code);
            QCOMPARE(mark.title, std::string("mn 1"));
        } else if (entry == "Add to custom playlist") {
            QCOMPARE(custom_playlist().entries(), (std::vector<cp_entry>{{code, "mn 1"}}));
        }
        if (entry != "Open" && entry != "Open in new tab")
            QCOMPARE(rec(t).list_url, SearchURL("menu")); // the tab keeps its page
        // Ends the player or the download before the folder with their scripts is removed at the
        // end of the test.
        form->model().StopAll();
    }

    // Item 0's title has an entity: the menu's words for it are decoded.
    void rowMenuDecodesTheTitle() {
        custom_playlist().Clear();
        serveListing("amp", {"Amp", "am", 2, {}, "Fish &amp; chips"});
        int t = openListing("amp");
        QVERIFY(waitLoaded(t));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                form->infoimg[0]->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form->infoimg[0], &event);
        auto* menu = form->findChild<QMenu*>("ItemMenu");
        QVERIFY(menu);
        // The eighth entry, counted from 0; the text check right after guards against a change in
        // the order.
        QAction* add = menu->actions().at(7);
        QCOMPARE(add->text(), QString("Add to custom playlist"));
        add->trigger();
        menu->close();
        QCOMPARE(custom_playlist().entries(), (std::vector<cp_entry>{{"am0", "Fish & chips"}}));
    }

    // A hostile page with a title of megabytes gets one cut to a bound, marked with "…", in
    // every place it is shown: it costs the window no more than a normal page.
    void hugeTitlesReachTheWindowBounded() {
        const QString ellipsis = QString::fromUtf8("\xE2\x80\xA6");
        // Accepts 901 to 1000 bytes of UTF-8 with the ellipsis at the end. The lower limit matters
        // too: a title cut down to a few letters would be bounded but useless.
        auto bounded = [&](const QString& text) {
            return text.endsWith(ellipsis) && text.toUtf8().size() <= 1000 &&
                   text.toUtf8().size() > 900;
        };
        // Far beyond every bound; the 20 MB case is measured by bench/run.sh title.
        serveWatch("huge", {QString(2'000'000, 'T'), "hg", 1, {}, {}});
        int v = openVideo("huge");
        // Three times the usual limit, because a page with a title of two million letters takes
        // longer to fetch and read.
        QVERIFY(waitLoaded(v, 30000));
        QVERIFY(bounded(form->Edit1->text()));
        QCOMPARE(form->tabs().caption(v), QString(20, 'T') + "...");
        // The title box grows with its text, so a bounded text has to show in its width as well.
        QVERIFY(form->Edit1->width() < 30000);

        serveListing("hugeitem", {"Listing", "hi", 2, {}, QString(2'000'000, 'I')});
        int t = openListing("hugeitem");
        QVERIFY(waitLoaded(t, 30000));
        QVERIFY(bounded(memoLine(0, 0)));
        // The huge title belongs to item 0 alone; the row after it must come through whole.
        QCOMPARE(memoLine(1, 0), QString("hi 1"));

        // Newest first: the listing, then the watch page.
        const QStringList history =
            test::RowsWithoutTimes(app->form10().findChild<QListWidget*>("ListBox1"));
        QVERIFY(history.size() >= 2);
        QCOMPARE(history[0], QString("[S] Listing"));
        // Skips the four characters of the kind mark, as in "[S] ", so that the title alone is
        // measured.
        QVERIFY(bounded(history[1].mid(4)));
    }

    void titleBoxGrowsWithLongTitles() {
        // Twelve times 11 characters with a blank at the end; the blank is trimmed from the shown
        // title, which leaves 131.
        QString title = QString("Long title ").repeated(12);
        serveWatch("long", {title, "rel", 1, {}, {}});
        int v = openVideo("long");
        QVERIFY(waitLoaded(v));
        QCOMPARE(form->Edit1->text(), title.trimmed());
        // Measured in the 18-pixel font of the title row, whatever font Label1 was given.
        QFont large = form->font();
        large.setPixelSize(18);
        int measured = QFontMetrics(large).horizontalAdvance(title.trimmed());
        // The box is as wide as its text plus 10 pixels. As the next check shows, it may run past
        // the window's right edge and is not cut to fit.
        QCOMPARE(form->Edit1->width(), measured + 10);
        QVERIFY(form->Edit1->x() + form->Edit1->width() > form->width());
    }
};

// Supplies main() with an application object and runs the private slots in order; the data
// functions feed the tests that share their names.
QTEST_MAIN(TestView)
#include "test_view.moc"
