// Getting around in the main window: titles and uploaders as links, the keyboard in the rows,
// the watch page's line under its title, the pager's mark and its copy under the rows, and how
// the window behaves when it starts, narrows and widens.

#include "app/app_windows.h"
#include "gui/buttontablist.h"
#include "gui/item_memo.h"
#include "gui/page_head.h"
#include "gui/thumb_box.h"
#include "model/site.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

using namespace kivo;
using test::ListingContent;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A watch page of the older markup with what it says of its video under the title.
QByteArray WatchWithFacts() {
    return "<html><head><title>Facts - YouTube</title></head><body>"
           "<meta itemprop=\"duration\" content=\"PT4M1S\">"
           "<span id=\"eow-title\" class=\"t\">Facts</span>"
           "<div class=\"yt-user-info\"><a href=\"/channel/UCfacts\" class=\"g-hovercard\">"
           "Tom &amp; Co</a></div>"
           "<div id=\"watch7-views-info\"><span class=\"watch-view-count \">1,234</span></div>"
           "<div id=\"watch-uploader-info\"><strong class=\"watch-time-text\">Published on Jan "
           "2, 2020</strong></div><p id=\"eow-description\">Text</p><ul></ul></body></html>";
}

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;
    TForm1* form = nullptr;

    TabModel& model() { return form->model(); }
    const TAB& rec(int tab) { return form->model().tab(tab); }

    bool waitLoaded(int tab) {
        return QTest::qWaitFor([&] {
            if (tab >= model().count() || !rec(tab).done || !rec(tab).captioned)
                return false;
            return tab != form->CurrentTab() || rec(tab).shown;
        });
    }

    void serveListing(const QString& query, const ListingContent& page) {
        site.setBody("/results?q=" + query, test::ListingPage(page, site.origin()));
        for (int i = 0; i < page.count; ++i)
            site.setBody(test::ThumbTarget(page.prefix, i), test::PngBytes(Qt::red));
    }

    int openListing(const QString& query) {
        const int t = model().NewTab(false, true);
        model().StartSearchLoad(SearchURL(query.toStdString()), t);
        return t;
    }

    // Where a character of a row's text is drawn, in its box's viewport.
    QPoint pointAt(int slot, int line, int column) {
        ItemMemo* memo = form->infomemo[slot];
        QTextCursor c(memo->document()->findBlockByNumber(line));
        c.setPosition(c.position() + column);
        return memo->cursorRect(c).center() + QPoint(3, 0);
    }

    void clickText(int slot, int line, int column, Qt::MouseButton button) {
        QTest::mouseClick(form->infomemo[slot]->viewport(), button, {},
                          pointAt(slot, line, column));
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form, Qt::Key(k), modifiers);
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        QVERIFY(env->WriteConfigFile());
        serveListing("nav", {"Nav", "nv", 20, {}, {}});
        serveListing("pg", {"Paged",
                            "pg",
                            20,
                            {{"1", "q=pg"}, {"2", "q=pg&page=2"}, {"Next", "q=pg&page=2"}},
                            {}});
        for (int i = 0; i < 20; ++i)
            site.setBody(
                QString("/watch?v=nv%1").arg(i),
                test::WatchPage({QString("Video %1").arg(i), "rel", 0, {}, {}}, site.origin()));
        site.setBody("/watch?v=facts", WatchWithFacts());
        // The uploader of every row of the listings.
        site.setBody(QString::fromStdString(ListingAddress(site.origin().toStdString() + "/user/u"))
                         .mid(site.origin().size()),
                     test::ListingPage({"Uploader", "up", 2, {}, {}}, site.origin()));
    }

    void init() {
        QFile::remove(ConfigDir() + "session");
        dialogs = std::make_unique<test::FakeDialogs>();
        app = std::make_unique<AppWindows>([] {});
        form = &app->form1;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    void cleanup() {
        app.reset();
        form = nullptr;
        dialogs.reset();
    }

    // A title opens its video as the picture does, the middle button in a new tab behind;
    // the uploader's name opens the channel. The pointer shows a hand over both.
    void titlesAndUploadersAreLinks() {
        const int t = openListing("nav");
        QVERIFY(waitLoaded(t));
        QWidget* viewport = form->infomemo[0]->viewport();
        QTest::mouseMove(viewport, pointAt(0, 0, 1));
        QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(viewport, pointAt(0, 4, 1)); // the description
        QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(form->infoimg[0]->cursor().shape(), Qt::PointingHandCursor);

        clickText(1, 0, 2, Qt::MiddleButton);
        QCOMPARE(model().count(), 2);
        QCOMPARE(form->CurrentTab(), t);
        QCOMPARE(rec(1).video_code, std::string("nv1"));

        // "1:02 | Uploader 2 - …": the name starts after the length.
        clickText(2, 2, 9, Qt::LeftButton);
        QCOMPARE(model().count(), 2);
        QCOMPARE(Q(rec(t).list_url), Q(ListingAddress(site.origin().toStdString() + "/user/u")));
        QVERIFY(QTest::qWaitFor([&] { return rec(t).done; }));

        model().NavigateHistory(-1);
        QVERIFY(waitLoaded(t));
        // Pressed on the title and let go on the description: no click.
        QTest::mousePress(form->infomemo[0]->viewport(), Qt::LeftButton, {}, pointAt(0, 0, 1));
        QTest::mouseRelease(form->infomemo[0]->viewport(), Qt::LeftButton, {}, pointAt(0, 4, 1));
        QVERIFY(!rec(t).is_video);
        clickText(0, 0, 1, Qt::LeftButton);
        QVERIFY(rec(t).is_video);
        QCOMPARE(rec(t).video_code, std::string("nv0"));
    }

    // Tab moves into the rows; the arrows move a visible selection and keep it in view,
    // Enter opens, Ctrl+Enter opens in a new tab, the menu key opens the row's menu.
    void keyboardReachesTheRows() {
        const int t = openListing("nav");
        QVERIFY(waitLoaded(t));
        QCOMPARE(QApplication::focusWidget(), form->search);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("RowCursor"));
        auto selected = [&] {
            QList<int> rows;
            for (int i = 0; i < 20; ++i)
                if (form->infomemo[i]->selected())
                    rows << i;
            return rows;
        };
        QCOMPARE(selected(), QList<int>{0});
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Down);
        QCOMPARE(selected(), QList<int>{4});
        QVERIFY(form->infomemo[4]->isVisible());
        QVERIFY(form->ScrollBar1->value() > 0);
        key(Qt::Key_Up);
        QCOMPARE(selected(), QList<int>{3});

        key(Qt::Key_Menu);
        auto* menu = form->findChild<QMenu*>("ItemMenu");
        QVERIFY(menu);
        menu->close();
        delete menu;

        key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(model().count(), 2);
        QCOMPARE(rec(1).video_code, std::string("nv3"));
        QCOMPARE(form->CurrentTab(), t);
        key(Qt::Key_Return);
        QVERIFY(rec(t).is_video);
        QCOMPARE(rec(t).video_code, std::string("nv3"));
    }

    // Under a watch page's title: uploader (a link to the channel), views, date and length.
    void watchPageSaysWhatItIs() {
        const int t = model().NewTab(true, true);
        model().StartVideoLoad("facts", t);
        QVERIFY(waitLoaded(t));
        auto* head = form->findChild<PageHead*>("PageHead");
        QVERIFY(head && head->isVisible());
        QLabel* line = head->VideoLine();
        QVERIFY(line->isVisible());
        QTextDocument plain;
        plain.setHtml(line->text());
        QCOMPARE(plain.toPlainText(), QString::fromUtf8("Tom & Co \xC2\xB7 1,234 views \xC2\xB7 "
                                                        "Published on Jan 2, 2020 \xC2\xB7 4:01"));
        QVERIFY(line->text().contains("<a href"));
        emit line->linkActivated("channel");
        QCOMPARE(Q(rec(t).list_url),
                 Q(ListingAddress(site.origin().toStdString() + "/channel/UCfacts")));
    }

    // The pager marks the page shown, and shows again under the last row.
    void pagerMarkAndSecondPager() {
        const int t = openListing("pg");
        QVERIFY(waitLoaded(t));
        QVERIFY(form->pager[0]->isChecked());
        QVERIFY(!form->pager[1]->isChecked());
        QVERIFY(!form->pager[2]->isChecked());
        auto* lower = form->findChild<QWidget*>("LowerPager");
        QVERIFY(lower);
        QVERIFY(!lower->isVisible());
        form->ScrollItemsTo(form->ScrollBar1->maximum());
        QVERIFY(lower->isVisible());
        QVERIFY(form->infomemo[19]->isVisible());
        QVERIFY(lower->geometry().top() >= form->infomemo[19]->geometry().bottom());
        QVERIFY(lower->geometry().bottom() <= form->ScrollBar1->geometry().bottom());
        auto* second = lower->findChild<QPushButton*>("LowerPager2");
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->text(), QString("2"));
        QVERIFY(lower->findChild<QPushButton*>("LowerPager1")->isChecked());
        second->click();
        QVERIFY(QTest::qWaitFor([&] { return rec(t).list_url.ends_with("page=2"); }));
    }

    // The classic site wrote the page shown as a disabled button: it is marked, and a middle
    // page of nine buttons keeps both arrows in the eight places.
    void classicPagerMarksThePageShown() {
        QList<test::PagerLink> pager{{"« Previous", "q=mid&page=5"}};
        for (int n = 3; n <= 9; ++n)
            pager.append(
                test::PagerLink{QString::number(n), QString("q=mid&page=%1").arg(n), n == 6});
        pager.append(test::PagerLink{"Next »", "q=mid&page=7"});
        serveListing("mid", {"Middle", "md", 20, pager, {}});
        const int t = openListing("mid");
        QVERIFY(waitLoaded(t));
        QStringList shown;
        for (QPushButton* b : form->pager) {
            if (b->isVisible())
                shown << (b->isChecked() ? "[" + b->text() + "]" : b->text());
        }
        QCOMPARE(shown.join(' '), QString("< 4 5 [6] 7 8 9 >"));
        // The mark loads the page shown again, not an empty query.
        const auto serial = rec(t).load_serial;
        form->pager[3]->click();
        QVERIFY(rec(t).load_serial != serial);
        QVERIFY(waitLoaded(t));
        QVERIFY(!rec(t).failed);
        QCOMPARE(Q(rec(t).list_url), Q(SearchURL("mid")));
    }

    // At first start the keys go where typing helps: typing starts a search in a new tab.
    void typingWithoutATabStartsASearch() {
        QVERIFY(QApplication::focusWidget() != form->Edit2);
        QCOMPARE(model().count(), 0);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_K,
                        Qt::NoModifier);
        QCOMPARE(model().count(), 1);
        QCOMPARE(QApplication::focusWidget(), form->search);
        QCOMPARE(form->search->text(), QString("k"));
        // So after the last tab closed.
        model().CloseTab(0);
        key(Qt::Key_X);
        QCOMPARE(model().count(), 1);
        QCOMPARE(form->search->text(), QString("x"));
        // Keys with Ctrl still act as commands, not as text.
        model().CloseTab(0);
        key(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(model().count(), 1);
        QVERIFY(form->search->text().isEmpty());
    }

    // Wide: the search box grows and the row's picture stays beside its text. Narrow: the
    // window stops where the top row still fits, and the strip keeps the current tab in view.
    void wideAndNarrowWindows() {
        for (int i = 0; i < 8; ++i)
            openListing(QString("a long search number %1").arg(i));
        const int t = openListing("nav");
        QVERIFY(waitLoaded(t));
        QCOMPARE(form->search->width(), 304);
        form->resize(1600, 700);
        QVERIFY(QTest::qWaitFor([&] { return form->search->width() > 304; }));
        const QRect text = form->infomemo[0]->geometry();
        const QRect picture = form->infoimg[0]->geometry();
        QCOMPARE(picture.left(), text.right() + 1 + 4);
        QVERIFY(picture.right() < form->width() - 16);
        QVERIFY(form->tabs().TabButton(t)->isVisible());

        form->resize(300, 500);
        QVERIFY(QTest::qWaitFor([&] { return form->width() == form->minimumWidth(); }));
        QVERIFY(form->Button24->geometry().right() < form->width());
        QVERIFY(form->Edit2->isVisible());
        QVERIFY(form->Edit2->width() >= 56);
        QVERIFY(form->tabs().TabButton(t)->isVisible());
        // Each tab's close box shows its cross.
        QVERIFY(!form->tabs().CloseButton(t)->icon().isNull());
    }
};

QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
