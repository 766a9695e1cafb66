// The main window's tabs against the local fixture site: loading, history, moving, closing.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "gui/item_memo.h"
#include "model/caption.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtTest>

using namespace kivo;

namespace {

// A listing page with n items and a pager of two buttons.
QByteArray ListingPage(const QString& title, int n, const QString& origin) {
    // Item i links to "/watch?v=vid<i>" and shows "<origin>/thumb<i>.png", so a page of 20 items
    // asks for thumb0 to thumb19. The links are relative, but the thumbnails need the origin of
    // the running site.
    QByteArray html = "<html><head><title>" + title.toUtf8() +
                      "</title></head><body><ol class=\"item-section\">\n";
    for (int i = 0; i < n; ++i) {
        QByteArray id = QByteArray::number(i);
        html += "<li><div class=\"yt-lockup\"><a class=\"yt-uix-tile-link\" title=\"Item " + id +
                "\" href=\"/watch?v=vid" + id + "\">x</a><img src=\"" + origin.toUtf8() + "/thumb" +
                id + ".png\"></div></li>\n";
    }
    // The pager is the same whatever n is, so a page always yields two buttons. "&amp;" is HTML
    // escaping: the second link leads to "/results?q=a&page=2", an address the site serves.
    html += "</ol><div class=\"search-pager\"><a href=\"/results?q=a&amp;page=1\"><span>1</span>"
            "</a><a href=\"/results?q=a&amp;page=2\"><span>2</span></a></div></body></html>";
    return html;
}

// The title appears twice, with the site suffix in the head and bare in the body element.
QByteArray WatchPage(const QString& title) {
    return "<html><head><title>" + title.toUtf8() +
           " - YouTube</title></head><body><span id=\"eow-title\" class=\"t\">" + title.toUtf8() +
           "</span><p id=\"eow-description\">Line<br />two</p></body></html>";
}

} // namespace

// Tests act on form->model() and then wait for the tab record to report the load as finished. The
// site, with its request counts and any cached pages, is shared by all tests, while the window is
// new for each; so tests that count requests take a baseline or use an address of their own.
class TestTabs : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    // The members are destroyed in reverse order: the window goes first, then the environment,
    // then the site whose pointer the environment was given.
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<TForm1> form;
    // Closed tabs as "title|address|v" for a video or "|l" for a list, for example "Video
    // one|vid1|v".
    QStringList closed;

    // Runs the event loop while polling, so that results from loading threads can be delivered. A
    // failed load also counts as done. The index is looked up at each poll: a tab that moves has
    // to be awaited at its new position.
    bool waitLoaded(int tab, int timeout = 10000) {
        return QTest::qWaitFor(
            [&] {
                const auto& r = form->model().tabs();
                return tab < int(r.size()) && r[tab].done && r[tab].captioned;
            },
            timeout);
    }
    QString caption(int tab) { return form->tabs().caption(tab); }
    // A key as typed: to the focused control, or the window when none has the focus.
    bool typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Qt reports a focus widget only while one of the application's windows is active, so
        // activation is awaited before asking for it.
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            return false;
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form.get(), key, modifiers);
        return true;
    }
    // Looks the record up by its present index, so after a move or a close the same number may
    // mean another tab.
    const TAB& rec(int tab) { return form->model().tab(tab); }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        // Read after the site has started, because the origin is written into the thumbnail
        // addresses of the pages below.
        QString o = site.origin();
        site.setBody("/results?q=cats", ListingPage("Cats - YouTube", 20, o));
        site.setBody("/results?q=dogs", ListingPage("Dogs", 5, o));
        site.setBody("/results?q=a&page=2", ListingPage("Page two", 4, o));
        // Held by the tests that need a load still running, released when they are done.
        site.setBody("/results?q=slow", ListingPage("Slow", 2, o));
        // Each served once only: a second load of these would come from the cache at once.
        for (const char* late : {"late1", "late2"})
            site.setBody(QString("/results?q=") + late, ListingPage("Late", 3, o));
        site.setBody("/watch?v=vid1", WatchPage("Video one"));
        site.setBody("/watch?v=vid2&list=PL1", WatchPage("Video two"));
        site.setStatus("/results?q=missing", 404);
        // These bytes are no image; the tests only count how often a thumbnail is requested.
        // Twenty of them cover the longest listing here.
        for (int i = 0; i < 20; ++i)
            site.setBody(QString("/thumb%1.png").arg(i), QByteArray("not really a png"));
    }

    void init() {
        // The window saves its tabs as they change; every test starts without any.
        QFile::remove(ConfigDir() + "session");
        form = std::make_unique<TForm1>();
        closed.clear();
        form->hooks.AddClosedTab = [this](const std::string& title, const std::string& url,
                                          bool is_video, int) {
            if (title.empty() || url.empty())
                return; // the closed tabs list ignores these
            closed << QString::fromStdString(title + "|" + url) + (is_video ? "|v" : "|l");
        };
        form->resize(800, 550);
        form->show();
    }

    void cleanup() { form.reset(); }

    void captionRule_data() {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("caption");
        QTest::newRow("site suffix cut") << QByteArray("Cats - YouTube") << QByteArray("Cats");
        QTest::newRow("20 bytes whole") << QByteArray(20, 'a') << QByteArray(20, 'a');
        // The limit applies to the title, not the caption: 21 bytes are cut to 20, and the dots
        // then make 23.
        QTest::newRow("21 bytes") << QByteArray(21, 'a') << QByteArray(20, 'a') + "...";
        // The two-byte character fills bytes 20 and 21. It is kept whole, so 21 bytes stand before
        // the dots instead of half a character.
        QTest::newRow("character at byte 20")
            << QByteArray(19, 'a') + "\xc3\xa9xyz" << QByteArray(19, 'a') + "\xc3\xa9...";
        // Here the character fills bytes 18 to 21 and again ends one byte past the limit.
        QTest::newRow("four-byte character at byte 18")
            << QByteArray(17, 'a') + "\xf0\x9f\x98\x80xyz"
            << QByteArray(17, 'a') + "\xf0\x9f\x98\x80...";
        // Invalid UTF-8 from a page: stray continuation bytes belong to no character.
        QTest::newRow("stray continuation bytes")
            << QByteArray(20, 'a') + QByteArray(1000, '\x80') << QByteArray(20, 'a') + "...";
        // The cut may reach past byte 20 only to finish the character begun there. Taking in
        // everything that looks like a continuation byte would add all 1000 stray ones.
        QTest::newRow("character then stray bytes")
            << QByteArray(19, 'a') + "\xc3\xa9" + QByteArray(1000, '\xa4')
            << QByteArray(19, 'a') + "\xc3\xa9...";
    }
    void captionRule() {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, caption);
        QCOMPARE(QByteArray::fromStdString(TabCaption(title.toStdString())), caption);
    }

    void searchLoadsAndCaptions() {
        int t = form->model().NewTab(false, true);
        QCOMPARE(caption(t), QString(" - "));
        form->model().StartSearchLoad(SearchURL("cats"), t);
        // No event loop has run since the load started, so the caption must change within the call
        // itself, before any answer arrives.
        QCOMPARE(caption(t), QString("Loading..."));
        QCOMPARE(form->Edit2->text(), QString::fromStdString(SearchURL("cats")));
        QVERIFY(waitLoaded(t));
        QCOMPARE(caption(t), QString("Cats"));
        QCOMPARE(rec(t).item_count, 20);
        QCOMPARE(rec(t).button_count, 2);
        // A blank tab has history position -1; its first loaded page becomes entry 0.
        QCOMPARE(rec(t).hist_pos, 0);
        QVERIFY(rec(t).shown);
        // The worker prefetched every thumbnail before the tab was done.
        QCOMPARE(site.requestCount("/thumb19.png"), 1);
    }

    void failedLoadKeepsHistoryAndAllowsRefresh() {
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL("missing"), t);
        form->model().Refresh(); // refused while loading
        QVERIFY(waitLoaded(t));
        QCOMPARE(caption(t), QString("Failed to load."));
        QVERIFY(rec(t).failed);
        // The failed address still enters the history, which gives Refresh something to load
        // again.
        QCOMPARE(rec(t).hist_pos, 0);
        QVERIFY(form->Button14->isEnabled());
        QVERIFY(!form->Button12->isEnabled());
        // Exactly one request proves that the Refresh made during the load was refused and not
        // merely delayed.
        int before = site.requestCount("/results?q=missing");
        QCOMPARE(before, 1);
        form->model().Refresh();
        QVERIFY(waitLoaded(t));
        QCOMPARE(site.requestCount("/results?q=missing"), 2);
        // Refreshing loads the current entry again and must not add a second one.
        QCOMPARE(int(rec(t).history.size()), 1);
    }

    void backForwardAndNewNavigation() {
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL("cats"), t);
        QVERIFY(waitLoaded(t));
        // The scroll position belongs to the history entry: it is noted on the tab at once and
        // must be back after going to "dogs" and returning.
        form->ScrollItemsTo(7);
        QCOMPARE(rec(t).first_item, 7);
        form->model().StartSearchLoad(SearchURL("dogs"), t);
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).hist_pos, 1);
        QVERIFY(form->Button12->isEnabled());

        form->Button12->click(); // Back
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).hist_pos, 0);
        QCOMPARE(rec(t).list_url, SearchURL("cats"));
        QCOMPARE(rec(t).first_item, 7);
        QVERIFY(form->Button13->isEnabled());

        form->Button13->click(); // Forward
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).list_url, SearchURL("dogs"));

        // Returns to entry 0 so that there is a forward entry for the next search to drop.
        form->model().NavigateHistory(-1);
        QVERIFY(waitLoaded(t));
        form->model().StartSearchLoad(SearchURL("dogs"), t); // drops the forward entry
        QVERIFY(waitLoaded(t));
        // The history is now "cats" and the new "dogs". Had the old forward entry been kept, there
        // would be three.
        QCOMPARE(int(rec(t).history.size()), 2);
        QVERIFY(!form->Button13->isEnabled());
    }

    // The window sees the tab keys whichever of its controls has the focus.
    void tabKeysReachTheWindowFromAnyControl() {
        for (int i = 0; i < 3; ++i) {
            int t = form->model().NewTab(false, true);
            form->model().StartSearchLoad(SearchURL("cats"), t);
            QVERIFY(waitLoaded(t));
        }
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Three controls, one for each of the three tabs. The key is sent to the control itself,
        // so the window gets to see it only if the control doesn't keep it.
        QWidget* targets[] = {form->infomemo[0], form->Button14, form->Edit2};
        std::size_t left = 3;
        for (QWidget* target : targets) {
            target->setFocus();
            QCOMPARE(QApplication::focusWidget(), target);
            QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
            // The count goes 2, 1, 0, so each key press must close exactly one tab.
            QCOMPARE(std::size_t(form->model().count()), --left);
        }
        // All three tabs had finished loading, so each of them is reported as closed.
        QCOMPARE(closed.size(), 3);
        // With no tab left, the key must still work from whichever control has the focus, and the
        // new tab puts the cursor in the search box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(std::size_t(form->model().count()), std::size_t(1));
        QCOMPARE(QApplication::focusWidget(), form->search);
    }

    // A load started later wins, even when an older load of the same tab finishes after it.
    void lateResultOfSupersededLoadIsDropped() {
        site.hold("/results?q=late1");
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL("late1"), t);
        // Waits until the request has reached the site. Otherwise the second load might start
        // before the first is really under way, and there would be no late result to drop.
        QTRY_COMPARE(site.requestCount("/results?q=late1"), 1);
        form->model().StartSearchLoad(SearchURL("dogs"), t);
        QVERIFY(waitLoaded(t));
        QCOMPARE(caption(t), QString("Dogs"));
        // The first load can end now; whatever it still hands over is dropped.
        site.release("/results?q=late1");
        // Also true when there are no workers left, so it holds whether finished ones are still
        // listed or already released.
        auto finished = [this] {
            for (const auto& w : form->model().workers())
                if (!w->isFinished())
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 10000);
        QCOMPARE(site.requestCount("/results?q=late1"), 1);
        // Delivers calls that the worker thread queued for the window. Without this, the checks
        // below could pass just because the late result had not arrived yet.
        QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall);
        QCOMPARE(rec(t).list_url, SearchURL("dogs"));
        QCOMPARE(rec(t).item_count, 5);
        QCOMPARE(rec(t).page_title, std::string("Dogs"));
        // The superseded load must not leave a history entry either; only "dogs" has one.
        QCOMPARE(int(rec(t).history.size()), 1);
        QCOMPARE(caption(t), QString("Dogs"));
    }

    // Refresh waits until the page has loaded: Ctrl+R during a load would start another one.
    void refreshKeyIgnoredWhileLoading() {
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL("cats"), t);
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).hist_pos, 0); // a history entry to refresh
        site.hold("/results?q=late2");
        form->model().StartSearchLoad(SearchURL("late2"), t);
        // Both values are taken while the load is held. The serial changes whenever a load starts,
        // and the count of "cats" would grow if the key refreshed the current history entry.
        const auto serial = rec(t).load_serial;
        const int cats = site.requestCount("/results?q=cats");
        QVERIFY(typeKey(Qt::Key_R, Qt::ControlModifier));
        QCOMPARE(rec(t).load_serial, serial);
        site.release("/results?q=late2");
        QVERIFY(waitLoaded(t));
        QCOMPARE(rec(t).list_url, SearchURL("late2"));
        // Checked after the held page has arrived, which also gives a wrongly started refresh time
        // to reach the site.
        QCOMPARE(site.requestCount("/results?q=cats"), cats);
    }

    // The tab keys act whatever other modifiers are held with Ctrl.
    void tabKeysActWithOtherModifiers_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("extra");
        const std::pair<const char*, int> keys[] = {
            {"W", Qt::Key_W}, {"T", Qt::Key_T}, {"Z", Qt::Key_Z}, {"R", Qt::Key_R}};
        const std::pair<const char*, int> extras[] = {
            {"Shift", Qt::ShiftModifier},
            {"Alt", Qt::AltModifier},
            {"Shift+Alt", Qt::ShiftModifier | Qt::AltModifier}};
        // Four keys with three sets of modifiers make 12 rows, named like "Ctrl+Shift+W".
        for (const auto& [name, key] : keys)
            for (const auto& [extra_name, extra] : extras)
                QTest::addRow("Ctrl+%s+%s", extra_name, name) << key << extra;
    }
    void tabKeysActWithOtherModifiers() {
        QFETCH(int, key);
        QFETCH(int, extra);
        int reopened = 0;
        // Counts only calls for row 0, so asking for any other row leaves the count at 0 and fails
        // the test.
        form->hooks.ReopenClosedTab = [&reopened](int row) { reopened += row == 0; };
        int t = form->model().NewTab(false, true);
        // A loaded page is needed before the key is pressed: Ctrl+R has nothing to refresh in a
        // blank tab.
        form->model().StartSearchLoad(SearchURL("cats"), t);
        QVERIFY(waitLoaded(t));
        const int tabs = form->tabs().count();
        const auto serial = rec(t).load_serial;
        QVERIFY(typeKey(Qt::Key(key), Qt::ControlModifier | Qt::KeyboardModifiers(extra)));
        switch (key) {
        case Qt::Key_W:
            QCOMPARE(form->tabs().count(), tabs - 1);
            break;
        case Qt::Key_T:
            QCOMPARE(form->tabs().count(), tabs + 1);
            break;
        case Qt::Key_Z:
            QCOMPARE(reopened, 1);
            break;
        case Qt::Key_R:
            // The refreshed page looks the same as before, so only the higher serial shows that a
            // new load began.
            QVERIFY(rec(t).load_serial > serial);
            QVERIFY(waitLoaded(t));
            break;
        }
    }

    void duplicateCopiesAddressAndSearchText() {
        int a = form->model().NewTab(false, true);
        form->model().SetSearchText(a, "cats");
        form->model().StartSearchLoad(SearchURL("cats"), a);
        QVERIFY(waitLoaded(a));
        form->model().DuplicateCurrent();
        // The copy opens next to tab 0 and becomes the current tab.
        QCOMPARE(form->tabs().TabIndex(), 1);
        QCOMPARE(rec(1).list_url, SearchURL("cats"));
        QCOMPARE(rec(1).search_text, std::string("cats"));
        // The address and the search text are copied but the history is not: the copy starts at -1
        // like a blank tab.
        QCOMPARE(rec(1).hist_pos, -1);

        int v = form->model().NewTab(true, true);
        form->model().StartVideoLoad("vid2&list=PL1", v);
        QVERIFY(waitLoaded(v));
        form->model().DuplicateCurrent();
        int d = form->tabs().TabIndex();
        // The code is copied together with its list part, which is why the copy counts as being in
        // a playlist too.
        QCOMPARE(rec(d).video_code, std::string("vid2&list=PL1"));
        QVERIFY(rec(d).in_playlist);
        QVERIFY(waitLoaded(d));
        QCOMPARE(rec(d).video_title, std::string("Video two"));
    }

    void movedAndShiftedTabsReceiveTheirOwnPage() {
        int a = form->model().NewTab(false, true);
        int b = form->model().NewTab(false, true);
        int c = form->model().NewTab(false, true);
        Q_UNUSED(c);
        // Holding the answer keeps the load running while its tab changes position twice.
        site.hold("/results?q=slow");
        form->model().StartSearchLoad(SearchURL("slow"), b);
        form->tabs().SetTabIndex(b);
        form->model().MoveCurrent(+1); // the loading tab moves to index 2
        QCOMPARE(form->tabs().TabIndex(), 2);
        form->model().CloseTab(a); // and then shifts to index 1
        site.release("/results?q=slow");
        QVERIFY(waitLoaded(1));
        QCOMPARE(caption(1), QString("Slow"));
        QCOMPARE(rec(1).list_url, SearchURL("slow"));
        // Tab 0 is now the third one, which went from index 2 to 1 and then to 0. It must stay
        // blank, with no trace of a page meant for its neighbour.
        QCOMPARE(caption(0), QString(" - "));
        QCOMPARE(rec(0).hist_pos, -1);
    }

    void closingRecordsOnlyLoadedTabs() {
        site.hold("/results?q=slow");
        // Releases the address however the test ends, including the early return of a failed
        // check; a later test that uses it would otherwise wait for nothing.
        auto release = qScopeGuard([this] { site.release("/results?q=slow"); });
        int loading = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("slow"), loading);
        QElapsedTimer timer;
        timer.start();
        form->model().CloseTab(loading);
        // The answer cannot come before the guard runs, so the limit catches a close that waits
        // for the load to finish.
        QVERIFY(timer.elapsed() < 3200);
        QCOMPARE(form->tabs().count(), 0);
        // With no tab left, the address box must be hidden or empty, so that it does not show the
        // address of a closed tab.
        QVERIFY(!form->Edit2->isVisible() || form->Edit2->text().isEmpty());

        int blank = form->model().NewTab(false, true);
        form->model().CloseTab(blank);
        int failed = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("missing"), failed);
        QVERIFY(waitLoaded(failed));
        form->model().CloseTab(failed);
        // A tab that showed a page and then failed on the next keeps the old title: it is still
        // a failed tab, not one to reopen.
        int refailed = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("cats"), refailed);
        QVERIFY(waitLoaded(refailed));
        form->model().StartSearchLoad(SearchURL("missing"), refailed);
        QVERIFY(waitLoaded(refailed));
        QVERIFY(rec(refailed).failed);
        QVERIFY(!rec(refailed).page_title.empty());
        form->model().CloseTab(refailed);
        int good = form->model().NewTab(true, true);
        form->model().StartVideoLoad("vid1", good);
        // The one tab in this test that is closed with its latest page loaded successfully.
        QVERIFY(waitLoaded(good));
        form->model().CloseTab(good);
        // The loading, blank, failed and refailed tabs leave nothing here, and the address
        // recorded for a video is its code, not a full link.
        QCOMPARE(closed, QStringList{"Video one|vid1|v"});
    }

    void closeAllAsksFirst() {
        test::FakeDialogs dialogs;
        form->model().NewTab(false, true);
        form->model().NewTab(false, true);
        // A refusal must leave both tabs open; the second call then confirms and closes them.
        dialogs.confirmAnswer = false;
        form->CloseAllTabs();
        QCOMPARE(dialogs.confirmations,
                 QStringList{"Confirm|Are you sure? All 2 tabs will be closed."});
        QCOMPARE(form->tabs().count(), 2);
        dialogs.confirmAnswer = true;
        form->CloseAllTabs();
        QCOMPARE(form->tabs().count(), 0);
        // The tab strip and the model keep separate counts, and both must reach 0.
        QCOMPARE(int(std::size_t(form->model().count())), 0);
    }

    void closeAllDoesNotWaitForStalledLoads() {
        test::FakeDialogs dialogs;
        // This address is used by no other test, so its page cannot come from the cache and the
        // hold really stalls the load.
        site.setBody("/results?q=stalled", ListingPage("Stalled", 2, site.origin()));
        site.hold("/results?q=stalled");
        auto release = qScopeGuard([this] { site.release("/results?q=stalled"); });
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL("cats"), t);
        QVERIFY(waitLoaded(t));
        int s = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("stalled"), s);
        // The load counts as stalled only once its request is at the site; closing earlier could
        // stop it before it has anything to wait for.
        QVERIFY(QTest::qWaitFor([&] { return site.requestCount("/results?q=stalled") == 1; }));
        QElapsedTimer timer;
        timer.start();
        form->CloseAllTabs();
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(form->tabs().count(), 0);
        // The stalled tab never got a page, so only "cats" is recorded.
        QCOMPARE(closed.size(), 1); // the loaded tab only
    }

    void tenTabsLoadInParallel() {
        site.setDelay("/results?q=dogs", 300);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i) {
            int t = form->model().NewTab(true, false);
            form->model().StartSearchLoad(SearchURL("dogs"), t);
        }
        // The window started without tabs, so the ten new ones have the indices 0 to 9.
        for (int i = 0; i < 10; ++i)
            QVERIFY(waitLoaded(i));
        // The site is shared with the tests that follow, so the delay is taken off again.
        site.setDelay("/results?q=dogs", 0);
        // One after another they would take at least 3 s.
        QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    }

    // A load's thread goes as soon as it has ended; one still running is kept.
    void workersAreReleasedOnceFinished() {
        int a = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("dogs"), a);
        QVERIFY(waitLoaded(a));
        // Polled because a tab can be done slightly before its thread has ended and been released.
        QTRY_COMPARE(int(form->model().workers().size()), 0);
        int b = form->model().NewTab(true, true);
        site.setBody("/results?q=kept", ListingPage("Kept", 2, site.origin()));
        site.hold("/results?q=kept");
        form->model().StartSearchLoad(SearchURL("kept"), b);
        // Starting the load adds its worker at once, before the event loop runs.
        QCOMPARE(int(form->model().workers().size()), 1);
        QTRY_COMPARE(site.requestCount("/results?q=kept"), 1);
        // Gives the event loop 50 ms in which a release that ignored the running state would
        // remove the held worker.
        QTest::qWait(50);
        QCOMPARE(int(form->model().workers().size()), 1);
        site.release("/results?q=kept");
        QVERIFY(waitLoaded(b));
        QTRY_COMPARE(int(form->model().workers().size()), 0);
    }

    void refreshFetchesPageAndThumbnailsAgain() {
        site.setBody("/results?q=fresh", ListingPage("Fresh", 3, site.origin()));
        int t = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("fresh"), t);
        QVERIFY(waitLoaded(t));
        // Baselines, because the thumbnails are shared by the listings of other tests and may have
        // been requested before.
        int page = site.requestCount("/results?q=fresh");
        int thumb = site.requestCount("/thumb2.png");
        form->model().StartSearchLoad(SearchURL("fresh"),
                                      t); // a new search is served from the cache
        QVERIFY(waitLoaded(t));
        QCOMPARE(site.requestCount("/results?q=fresh"), page);
        form->model().Refresh();
        QVERIFY(waitLoaded(t));
        // Unlike the repeated search above, Refresh goes past the cache, exactly once for the page
        // and once for each thumbnail checked.
        QCOMPARE(site.requestCount("/results?q=fresh"), page + 1);
        QCOMPARE(site.requestCount("/thumb2.png"), thumb + 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The generated moc code is included
// below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestTabs)
#include "test_tabs.moc"
