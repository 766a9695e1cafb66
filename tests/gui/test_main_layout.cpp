// The main window's rows from its layouts: every control where it has always been at the
// default size, and after a resize the address box, the tab strip and the list area follow
// the edges while the rows of buttons stay put.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "gui/item_memo.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/layout.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace kivo;

namespace {

enum Page { NoTab, Listing, Watch };

const QString kPlaylistVideo = "pl1&list=PL9&index=2";

// Every shown control by name, where it is.
QMap<QString, QRect> ShownPlaces(const QWidget& form) {
    QMap<QString, QRect> places;
    for (const QWidget* w : form.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && w->isVisible())
            places[w->objectName()] = w->geometry();
    return places;
}

} // namespace

class TestMainLayout : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<TForm1> form;

    // Opens the page and waits until it is drawn with its pictures.
    bool open(Page page) {
        if (page == NoTab)
            return true;
        const int t = form->model().NewTab(page == Watch, true);
        if (page == Watch)
            form->model().StartVideoLoad(kPlaylistVideo.toStdString(), t);
        else
            form->model().StartSearchLoad(SearchURL("twenty"), t);
        return QTest::qWaitFor(
            [&] {
                const TAB& tab = form->model().tab(t);
                return tab.done && tab.shown && form->pictures().Pending() == 0;
            },
            10000);
    }

    bool resize(QSize size) {
        form->resize(size);
        return QTest::qWaitFor([&] { return form->size() == size; });
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        const QString o = site.origin();
        const QList<test::PagerLink> pager{{"1", "q=twenty&page=1"},
                                           {"2", "q=twenty&page=2"},
                                           {"3", "q=twenty&page=3"},
                                           {"Next", "q=twenty&page=2"}};
        site.setBody("/results?q=twenty",
                     test::ListingPage({"Twenty - YouTube", "tw", 20, pager, {}}, o));
        QList<test::PlaylistEntry> entries;
        for (int k = 0; k < 3; ++k)
            entries << test::PlaylistEntry{QString("pl%1&list=PL9&index=%2").arg(k).arg(k + 1),
                                           QString("Entry %1").arg(k)};
        site.setBody("/watch?v=" + kPlaylistVideo,
                     test::WatchPage({"Entry 1", "rel", 20, "Mix", entries}, o));
        for (int i = 0; i < 20; ++i) {
            site.setBody(test::ThumbTarget("tw", i), test::PngBytes(Qt::red));
            site.setBody(test::ThumbTarget("rel", i), test::PngBytes(Qt::blue));
        }
    }

    void init() {
        // The window saves its tabs as they change; every test starts without any.
        QFile::remove(ConfigDir() + "session");
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->size(), QSize(800, 550));
    }

    void cleanup() { form.reset(); }

    // The places the window had when every control was placed by hand.
    void defaultPlaces_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QVariantMap>("places");
        const QVariantMap top{
            {"Button12", QRect(8, 4, 32, 17)},   {"Button13", QRect(48, 4, 32, 17)},
            {"newbtn", QRect(128, 4, 32, 17)},   {"Button26", QRect(408, 4, 32, 17)},
            {"Button34", QRect(608, 4, 40, 17)}, {"Button27", QRect(656, 4, 32, 17)},
            {"Button24", QRect(696, 4, 32, 17)}, {"Edit2", QRect(736, 4, 64, 17)},
        };
        auto with = [&top](QVariantMap more) {
            more.insert(top);
            return more;
        };
        QTest::newRow("no tab") << int(NoTab) << with({{"PageNote", QRect(8, 110, 768, 432)}});
        QTest::newRow("listing") << int(Listing)
                                 << with({{"TabScrollBar", QRect(0, 49, 800, 14)},
                                          {"search", QRect(8, 68, 304, 23)},
                                          {"Button1", QRect(336, 68, 32, 25)},
                                          {"Button4", QRect(456, 68, 32, 25)},
                                          {"ScrollBar1", QRect(784, 102, 16, 448)},
                                          {"infomemo0", QRect(4, 102, 528, 138)},
                                          {"infoimg0", QRect(536, 102, 246, 138)},
                                          {"infoimg2", QRect(536, 394, 246, 138)}});
        // The title box is as wide as its title: only its place counts here.
        QTest::newRow("watch page of a playlist") << int(Watch)
                                                  << with({{"TabScrollBar", QRect(0, 49, 800, 14)},
                                                           {"Button9", QRect(8, 68, 32, 25)},
                                                           {"Button20", QRect(168, 68, 32, 25)},
                                                           {"Button31", QRect(328, 68, 32, 25)},
                                                           {"Button39", QRect(368, 68, 32, 25)},
                                                           {"Button38", QRect(408, 68, 32, 25)},
                                                           {"Edit1", QPoint(448, 68)},
                                                           {"ScrollBar1", QRect(784, 102, 16, 448)},
                                                           {"infomemo0", QRect(4, 102, 606, 94)},
                                                           {"infoimg3", QRect(614, 408, 168, 94)}});
    }
    void defaultPlaces() {
        QFETCH(int, page);
        QFETCH(QVariantMap, places);
        QVERIFY(open(Page(page)));
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            const QWidget* w = form->findChild<QWidget*>(it.key());
            QVERIFY2(w && w->isVisible(), qPrintable(it.key() + " is not shown"));
            const QRect got = w->geometry();
            if (it.value().typeId() == QMetaType::QPoint)
                QCOMPARE(std::pair(it.key(), got.topLeft()), std::pair(it.key(), it->toPoint()));
            else
                QCOMPARE(std::pair(it.key(), got), std::pair(it.key(), it->toRect()));
        }
        // The first tab's button starts the strip's band, under the top row.
        if (page != NoTab)
            QCOMPARE(form->tabs().TabButton(0)->pos(), QPoint(0, 24));
    }

    void resizeFollowsEdges_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QSize>("size");
        for (const auto& [name, page] :
             {std::pair("no tab", NoTab), {"listing", Listing}, {"watch page", Watch}}) {
            QTest::addRow("%s, larger", name) << int(page) << QSize(1000, 700);
            // The narrowest window still shows the whole top row and some of the address.
            QTest::addRow("%s, smallest", name) << int(page) << QSize(800, 260);
        }
    }
    void resizeFollowsEdges() {
        QFETCH(int, page);
        QFETCH(QSize, size);
        QVERIFY(open(Page(page)));
        const QMap<QString, QRect> before = ShownPlaces(*form);
        QVERIFY(resize(size));
        const int w = size.width();
        const int h = size.height();

        // The rows of buttons are not squeezed in a narrow window: its edge cuts them off.
        const QMap<QString, QRect> after = ShownPlaces(*form);
        // Only the search box grows with a wider window, and moves the pager along.
        const int grown = SearchBoxWidth(w) - 304;
        for (const char* name : {"Button12", "Button24", "search", "Button1", "Button4", "Button9",
                                 "Button31", "Edit1"}) {
            if (!before.contains(name))
                continue;
            QRect place = before.value(name);
            if (QString(name) == "search")
                place.setWidth(place.width() + grown);
            else if (QString(name) == "Button1" || QString(name) == "Button4")
                place.translate(grown, 0);
            QCOMPARE(std::pair(QString(name), after.value(name)), std::pair(QString(name), place));
        }
        // The address box takes the rest of the top row up to the right edge.
        QCOMPARE(form->Edit2->geometry(), QRect(736, 4, std::max(0, w - 736), 17));
        QCOMPARE(form->ScrollBar1->geometry(), QRect(w - 16, kListTop, 16, h - kListTop));
        if (page == NoTab) {
            QVERIFY(form->PageNote->isVisible());
            QCOMPARE(form->PageNote->geometry(), QRect(8, kListTop + 8, w - 32, h - kListTop - 16));
        } else {
            QCOMPARE(form->tabs().TabScrollBar()->geometry(), QRect(0, 49, w, 14));
            // As many rows as fit, from the top of the list area, beside the scroll bar.
            const QRect rows(0, kListTop, w - 16, h - kListTop);
            QVERIFY(form->view().page_rows > 0);
            int shown = 0;
            int top = h;
            for (int i = 0; i < kItemSlots; ++i) {
                if (!form->infoimg[i]->isVisible())
                    continue;
                ++shown;
                top = std::min(top, form->infoimg[i]->y());
                for (const QWidget* part :
                     {(QWidget*)form->infoimg[i], (QWidget*)form->infomemo[i]})
                    QVERIFY2(rows.contains(part->geometry()), qPrintable(part->objectName()));
            }
            QCOMPARE(shown, form->view().page_rows);
            QCOMPARE(top, kListTop);
        }

        // Back at the default size, everything is where it was.
        QVERIFY(resize(QSize(800, 550)));
        QCOMPARE(ShownPlaces(*form), before);
    }
};

QTEST_MAIN(TestMainLayout)
#include "test_main_layout.moc"
