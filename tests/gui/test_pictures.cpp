// Item pictures: decoded once off the GUI thread and kept by the window, so a draw only places
// them and never waits for the network.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/site.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"

#include <QFile>
#include <QtTest>

using namespace kivo;

class TestPictures : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;

    static bool Placed(const TForm1& form, int n) {
        for (int i = 0; i < n; ++i)
            if (form.infoimg[i]->pixmap().isNull())
                return false;
        return true;
    }
    void servePage(const QString& query, const QString& prefix, int items) {
        site.setBody("/results?q=" + query,
                     test::ListingPage({query, prefix, items, {}, {}}, site.origin()));
        for (int i = 0; i < items; ++i)
            site.setBody(test::ThumbTarget(prefix, i), test::PngBytes(Qt::green));
    }
    ThumbnailStore::Key key(std::uint64_t tab, std::uint64_t serial, const QString& target) {
        return {tab, serial, target.mid(1).replace('/', '-').toStdString(),
                site.url(target).toStdString(), QSize(168, 94)};
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
    }

    void drawsPlaceThePicturesDecodedBefore() {
        constexpr int kItems = 6;
        servePage("kept", "kp", kItems);
        test::FakeDialogs dialogs;
        TForm1 form;
        form.resize(800, 550);
        form.show();
        int t = form.model().NewTab(false, true);
        form.model().StartSearchLoad(SearchURL("kept"), t);
        QTRY_VERIFY(form.model().tab(t).shown);
        QTRY_VERIFY(Placed(form, kItems));
        QCOMPARE(form.infoimg[0]->pixmap().size(), QSize(246, 138)); // decoded at display size

        // The cache loses the pictures and the site stops serving them: redraws and tab
        // switches still show them, without a request.
        for (int i = 0; i < kItems; ++i) {
            QVERIFY(QFile::remove(env->cacheDir() + "kp" + QString::number(i)));
            site.setStatus(test::ThumbTarget("kp", i), 404);
        }
        site.resetCounts();
        form.model().NewTab(false, true);
        form.tabs().SetTabIndex(t);
        form.ShowCurrentTab();
        QVERIFY(Placed(form, kItems));
        QCOMPARE(site.totalRequests(), 0);
        for (int i = 0; i < kItems; ++i)
            site.setStatus(test::ThumbTarget("kp", i), 200);
    }

    void failedPictureIsNotAskedForAgainSoon() {
        constexpr int kItems = 3;
        servePage("broken", "br", kItems);
        for (int i = 0; i < kItems; ++i)
            site.setStatus(test::ThumbTarget("br", i), 500);
        test::FakeDialogs dialogs;
        TForm1 form;
        form.resize(800, 550);
        form.show();
        int t = form.model().NewTab(false, true);
        form.model().StartSearchLoad(SearchURL("broken"), t);
        QTRY_VERIFY(form.model().tab(t).shown);
        QTRY_COMPARE(form.pictures().Pending(), 0);
        // A picture server that fails costs one try, not one per redraw.
        site.resetCounts();
        for (int i = 0; i < 3; ++i)
            form.ShowCurrentTab();
        QCOMPARE(form.pictures().Pending(), 0);
        QCOMPARE(site.totalRequests(), 0);
        QVERIFY(form.infoimg[0]->pixmap().isNull());

        // A refresh asks again, and shows what the site serves now.
        for (int i = 0; i < kItems; ++i)
            site.setStatus(test::ThumbTarget("br", i), 200);
        form.model().Refresh();
        QTRY_VERIFY(Placed(form, kItems));
    }

    void missingPictureArrivesLater() {
        ThumbnailStore store;
        std::vector<std::string> ready;
        store.onReady = [&ready](std::uint64_t, const std::string& code) { ready.push_back(code); };
        site.setBody("/late/a.png", test::PngBytes(Qt::red));
        site.hold("/late/a.png");
        ThumbnailStore::Key a = key(1, 1, "/late/a.png");
        // The server answers later; the store does not wait for it.
        QVERIFY(store.Picture(a).isNull());
        QCOMPARE(store.Pending(), 1);
        QTRY_COMPARE(site.requestCount("/late/a.png"), 1);
        QVERIFY(ready.empty());
        site.release("/late/a.png");
        QTRY_COMPARE(ready.size(), std::size_t(1));
        QCOMPARE(ready[0], a.code);
        const QPixmap picture = store.Picture(a);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(168, 94));
        QCOMPARE(site.requestCount("/late/a.png"), 1);

        // A newer load of the tab drops the older page's pictures; this one comes from the
        // cache now.
        a.serial = 2;
        QVERIFY(store.Picture(a).isNull());
        QTRY_VERIFY(!store.Picture(a).isNull());
        QCOMPARE(site.requestCount("/late/a.png"), 1);
        QVERIFY(store.Bytes() > 0);
        store.DropTab(1);
        QCOMPARE(store.Bytes(), qint64(0));
    }

    void fullStoreKeepsTheShownTab() {
        ThumbnailStore store;
        const QString targets[] = {"/full/1.png", "/full/2.png", "/full/3.png"};
        for (const QString& target : targets)
            site.setBody(target, test::PngBytes(Qt::blue));
        auto fill = [&](std::uint64_t tab) {
            const ThumbnailStore::Key k = key(tab, 1, targets[tab - 1]);
            store.Picture(k);
            return QTest::qWaitFor([&] { return !store.Picture(k).isNull(); });
        };
        QVERIFY(fill(1));
        const qint64 one = store.Bytes();
        QVERIFY(one > 0);
        store.SetBudget(2 * one);
        store.Touch(1); // shown
        QVERIFY(fill(2));
        QVERIFY(fill(3));
        // Tab 2 went: it was neither shown nor just filled.
        QCOMPARE(store.Bytes(), 2 * one);
        QVERIFY(!store.Picture(key(1, 1, targets[0])).isNull());
        QVERIFY(!store.Picture(key(3, 1, targets[2])).isNull());
        QVERIFY(store.Picture(key(2, 1, targets[1])).isNull());
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
