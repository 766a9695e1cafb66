// Page loads of the main window: started at once, a few at a time, taken over in one pass
// with at most one draw, and never kept going by a server that drips.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/site.h"
#include "scrape/fetcher.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"

#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace kivo;

class TestLoading : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<TForm1> form;

    const TAB& rec(int tab) { return form->model().tab(tab); }
    QString caption(int tab) { return form->tabs().caption(tab); }
    // No Timer3 tick helps: the window takes a finished load over by itself.
    bool waitLoaded(int tab, int timeout = 10000) {
        return QTest::qWaitFor([&] { return rec(tab).done && rec(tab).captioned; }, timeout);
    }
    void servePage(const QString& query, int items) {
        const QString target = "/results?q=" + query;
        site.setBody(target, test::ListingPage({query, query, items, {}, {}}, site.origin()));
        for (int i = 0; i < items; ++i)
            site.setBody(test::ThumbTarget(query, i), test::PngBytes(Qt::red));
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
    }

    void init() {
        form = std::make_unique<TForm1>();
        form->resize(800, 550);
        form->show();
    }

    void cleanup() { form.reset(); }

    void loadStartsAtOnce() {
        servePage("prompt", 2);
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL("prompt"), t);
        // No event has been handled since: the worker is on its way already.
        const auto& worker = form->model().workers().back();
        QVERIFY(worker->isRunning() || worker->isFinished());
        QVERIFY(waitLoaded(t));
        QVERIFY(rec(t).shown); // the current tab is drawn as soon as its load is in
        QCOMPARE(caption(t), QString("prompt"));
    }

    void loadsBeyondTheBoundWaitTheirTurn() {
        constexpr int kLoads = 2 * TabModel::kMaxLoads;
        auto target = [](int i) { return QStringLiteral("/results?q=turn%1").arg(i); };
        for (int i = 0; i < kLoads; ++i) {
            servePage(QStringLiteral("turn%1").arg(i), 0);
            site.hold(target(i));
        }
        site.resetCounts();
        for (int i = 0; i < kLoads; ++i)
            form->model().StartSearchLoad(SearchURL(QStringLiteral("turn%1").arg(i).toStdString()),
                                          form->model().NewTab(true, false));
        const auto& queued = form->model().queued();
        QCOMPARE(int(queued.size()), kLoads - TabModel::kMaxLoads);
        QCOMPARE(queued.front()->tab, rec(TabModel::kMaxLoads).id); // in the order started
        // The first ones wait at the server; the rest wait their turn without a request.
        QTRY_COMPARE(site.totalRequests(), TabModel::kMaxLoads);
        for (int i = 0; i < TabModel::kMaxLoads; ++i)
            QCOMPARE(site.requestCount(target(i)), 1);
        for (int i = 0; i < kLoads; ++i)
            site.release(target(i));
        for (int i = 0; i < kLoads; ++i)
            QVERIFY(waitLoaded(i));
        QCOMPARE(site.totalRequests(), kLoads);
        const int peak = site.peakRequests("/results?q=turn");
        QVERIFY2(peak <= TabModel::kMaxLoads, qPrintable(QString::number(peak)));
        for (int i = 0; i < kLoads; ++i)
            QCOMPARE(caption(i), QStringLiteral("turn%1").arg(i));
    }

    void finishedLoadsAreTakenOverInOnePass_data() {
        QTest::addColumn<bool>("currentLoads");
        QTest::newRow("current tab blank") << false;
        QTest::newRow("current tab loads") << true;
    }
    void finishedLoadsAreTakenOverInOnePass() {
        QFETCH(bool, currentLoads);
        form->model().NewTab(false, true);
        std::vector<int> loading;
        for (int i = 0; i < TabModel::kMaxLoads; ++i) {
            const QString query = QStringLiteral("pass%1").arg(i);
            servePage(query, 3);
            loading.push_back(form->model().NewTab(true, false));
            form->model().StartSearchLoad(SearchURL(query.toStdString()), loading.back());
        }
        if (currentLoads)
            form->tabs().SetTabIndex(loading[0]);
        // Every load ends before the window handles any of them.
        for (const auto& worker : form->model().workers())
            QVERIFY(worker->wait(10000));
        const int layouts = form->tabs().Layouts();
        const int draws = form->view().draws;
        for (int t : loading)
            QVERIFY(waitLoaded(t));
        QCOMPARE(form->tabs().Layouts() - layouts, 1);
        QCOMPARE(form->view().draws - draws, currentLoads ? 1 : 0);
        for (int i = 0; i < TabModel::kMaxLoads; ++i)
            QCOMPARE(caption(loading[i]), QStringLiteral("pass%1").arg(i));
    }

    void drippingServerEndsTheLoad() {
        const TimeLimits saved = CurrentTimeLimits();
        SetTimeLimits({std::chrono::milliseconds(800), std::chrono::milliseconds(400)});
        auto restore = qScopeGuard([&] { SetTimeLimits(saved); });
        // Ten bytes a second keeps the stall guard quiet; a picture alone would take 10 s.
        servePage("drip", 3);
        for (int i = 0; i < 3; ++i)
            site.setDrip(test::ThumbTarget("drip", i), 100);
        servePage("drippage", 0);
        site.setDrip("/results?q=drippage", 100);

        int pictures = form->model().NewTab(true, true);
        form->model().StartSearchLoad(SearchURL("drip"), pictures);
        int page = form->model().NewTab(true, false);
        form->model().StartSearchLoad(SearchURL("drippage"), page);
        QVERIFY(waitLoaded(pictures));
        QVERIFY(waitLoaded(page));
        QCOMPARE(caption(page), QString("Failed to load."));
        // The page shows with its pictures left blank.
        QCOMPARE(caption(pictures), QString("drip"));
        QVERIFY(rec(pictures).shown);
        QCOMPARE(rec(pictures).item_count, 3);
        QTRY_COMPARE(form->pictures().Pending(), 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY(form->infoimg[i]->pixmap().isNull());
    }
};

QTEST_MAIN(TestLoading)
#include "test_loading.moc"
