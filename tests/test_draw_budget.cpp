// A draw that must fetch pictures missing from the cache keeps the window responsive.

#include "core/form1.h"
#include "core/site.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"
#include "view/thumb_box.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using namespace kivo;

class TestDrawBudget : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
    }

    void slowPicturesDoNotHoldUpTheDraw() {
        constexpr int kItems = 6;
        site.setBody("/results?q=slow",
                     test::ListingPage({"Slow", "sl", kItems, {}, {}}, site.origin()));
        for (int i = 0; i < kItems; ++i)
            site.setBody(test::ThumbTarget("sl", i), test::PngBytes(Qt::green));

        test::FakeDialogs dialogs;
        TForm1 form;
        form.resize(800, 550);
        form.show();
        int t = form.NewTab(false, true);
        form.StartSearchLoad(SearchURL("slow"), t);
        QVERIFY(QTest::qWaitFor(
            [&] {
                form.Timer3Timer();
                return form.state().records[t].shown;
            },
            10000));

        // The cache lost the pictures, and the site now answers each after 3 s.
        for (int i = 0; i < kItems; ++i) {
            QVERIFY(QFile::remove(env->cacheDir() + "sl" + QString::number(i)));
            site.setDelay(test::ThumbTarget("sl", i), 3000);
        }
        QElapsedTimer timer;
        timer.start();
        form.ShowCurrentTab();
        const qint64 elapsed = timer.elapsed();
        // Waiting for every picture would take 18 s; the draw gives up after its budget.
        QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
        QVERIFY(form.infoimg[0]->pixmap().isNull());

        // Pictures that arrive in time are shown on the next draw.
        for (int i = 0; i < kItems; ++i)
            site.setDelay(test::ThumbTarget("sl", i), 0);
        form.ShowCurrentTab();
        for (int i = 0; i < kItems; ++i)
            QVERIFY2(!form.infoimg[i]->pixmap().isNull(), qPrintable(QString::number(i)));
    }
};

QTEST_MAIN(TestDrawBudget)
#include "test_draw_budget.moc"
