/*
 * Checks the layout arithmetic of the model with plain numbers: which rows of a list are shown and
 * where, the footer under them, the widths of the search box and chapter list, the tab strip, the
 * selected row and the place of a window. Tests with a _data partner run once per row of it; the
 * values of a row are streamed in the order of the addColumn calls and fetched again by column
 * name. LayoutRows is tested in three parts: scroll range, pixel places and footer. The tests
 * share no state, so they can run alone or in another order.
 */
#include "model/layout.h"

#include <QtTest>

using namespace kivo;

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // The numbers follow from the row pitch, 146 pixels in a listing and 102 on a watch page. A
    // window of 550 less a kListTop of 102 leaves 448, so 3 listing rows or 4 watch rows fit
    // whole. The largest first row is then 20 - 3 = 17 or 20 - 4 = 16, which keeps the last page
    // full.
    void rowsAndRange_data() {
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<int>("firstIn");
        QTest::addColumn<int>("pageRows");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("firstOut");
        QTest::addColumn<bool>("scrollBar");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("listing 20 at top")
            << false << 550 << 20 << 0 << 3 << 17 << 0 << true << QList<int>{0, 1, 2};
        QTest::newRow("listing 20 at the end")
            << false << 550 << 20 << 17 << 3 << 17 << 17 << true << QList<int>{17, 18, 19};
        // A first row kept from a longer list may lie past the end: 30 comes back as 17, so the
        // page is full and not blank.
        QTest::newRow("listing first past the end clamps")
            << false << 550 << 20 << 30 << 3 << 17 << 17 << true << QList<int>{17, 18, 19};
        QTest::newRow("negative first clamps to 0")
            << false << 550 << 20 << -4 << 3 << 17 << 0 << true << QList<int>{0, 1, 2};
        QTest::newRow("watch page 20")
            << true << 550 << 20 << 5 << 4 << 16 << 5 << true << QList<int>{5, 6, 7, 8};
        QTest::newRow("watch page at the end")
            << true << 550 << 20 << 16 << 4 << 16 << 16 << true << QList<int>{16, 17, 18, 19};
        QTest::newRow("smallest window, listing")
            << false << 260 << 20 << 0 << 1 << 19 << 0 << true << QList<int>{0};
        QTest::newRow("smallest window, watch page")
            << true << 260 << 20 << 19 << 1 << 19 << 19 << true << QList<int>{19};
        // When all items fit, the range is 0 and the old first row 10 has to go, or the items
        // above it could not be reached without a scroll bar.
        QTest::newRow("all fit: first reset to 0")
            << false << 550 << 3 << 10 << 3 << 0 << 0 << false << QList<int>{0, 1, 2};
        QTest::newRow("fewer than a page")
            << true << 550 << 2 << 1 << 4 << 0 << 0 << false << QList<int>{0, 1};
        QTest::newRow("one more than a page")
            << false << 550 << 4 << 1 << 3 << 1 << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("no items") << false << 550 << 0 << 3 << 3 << 0 << 0 << false << QList<int>{};
        // The pair 146 and 145 pins the rounding: a row counts only when its whole pitch fits. One
        // pixel less gives no rows, yet the range stays 20 - 0 = 20 and the scroll bar stays
        // visible.
        QTest::newRow("row exactly fits")
            << false << 102 + 146 << 20 << 0 << 1 << 19 << 0 << true << QList<int>{0};
        QTest::newRow("one pixel short of a row")
            << false << 102 + 145 << 20 << 0 << 0 << 20 << 0 << true << QList<int>{};
        // Only 20 slots exist, so 25 items are laid out like 20: the range is 17, not 22.
        QTest::newRow("more items than slots")
            << false << 550 << 25 << 30 << 3 << 17 << 17 << true << QList<int>{17, 18, 19};
    }
    void rowsAndRange() {
        QFETCH(bool, isVideo);
        QFETCH(int, windowHeight);
        QFETCH(int, itemCount);
        QFETCH(int, firstIn);
        QFETCH(int, pageRows);
        QFETCH(int, max);
        QFETCH(int, firstOut);
        QFETCH(bool, scrollBar);
        QFETCH(QList<int>, expected);

        // LayoutRows takes the height of the list area, not of the window, so the part above the
        // list is subtracted first.
        const ItemLayout got =
            LayoutRows({800, windowHeight - kListTop, itemCount, isVideo, firstIn});
        QCOMPARE(got.page_rows, pageRows);
        QCOMPARE(got.max, max);
        QCOMPARE(got.first_item, firstOut);
        QCOMPARE(got.scroll_bar_visible, scrollBar);
        QList<int> shown;
        for (const RowPlace& row : got.rows)
            shown << row.slot;
        QCOMPARE(shown, expected);
    }

    void geometry_data() {
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("listLeft");
        QTest::addColumn<int>("listTop");
        QTest::newRow("listing") << false << 800 << 246 << 138 << 146 << 0 << kListTop;
        QTest::newRow("watch page") << true << 1024 << 168 << 94 << 102 << 0 << kListTop;
        // A list area that a row above pushed down and a column beside pushed right.
        QTest::newRow("list area lower") << false << 800 << 246 << 138 << 146 << 0 << 130;
        QTest::newRow("list area moved right") << true << 600 << 168 << 94 << 102 << 40 << 90;
        // Wide windows: the text stops growing and its picture stays beside it.
        QTest::newRow("wide listing") << false << 1920 << 246 << 138 << 146 << 0 << kListTop;
        QTest::newRow("wide list moved right") << true << 1600 << 168 << 94 << 102 << 40 << 90;
    }
    void geometry() {
        QFETCH(bool, isVideo);
        QFETCH(int, width);
        QFETCH(int, pictureWidth);
        QFETCH(int, pictureHeight);
        QFETCH(int, pitch);
        QFETCH(int, listLeft);
        QFETCH(int, listTop);

        const ItemLayout got = LayoutRows({width, 448, 20, isVideo, 2, listLeft, listTop});
        QCOMPARE(got.picture_width, pictureWidth);
        QCOMPARE(got.picture_height, pictureHeight);
        QCOMPARE(got.pitch, pitch);
        // With one row alone the pitch between rows would go unchecked.
        QVERIFY(got.rows.size() >= 2);
        // The picture sits at the right end of the list until the text box reaches 760 pixels,
        // then stays beside it. A listing 800 wide gives min(536, 768) = 536 and a text of 528; at
        // 1920 it is min(1656, 768) = 768 and the text stops at 760. Both limits start from
        // listLeft, so a moved list shifts as a whole.
        const int imageLeft =
            std::min(listLeft + width - 16 - pictureWidth - 2, listLeft + 4 + 760 + 4);
        for (int r = 0; r < static_cast<int>(got.rows.size()); ++r) {
            const RowPlace& row = got.rows[r];
            QCOMPARE(row.slot, 2 + r);
            const int top = listTop + r * pitch;
            // The outer parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(row.image, (Rect{imageLeft, top, pictureWidth, pictureHeight}));
            // The text box runs from 4 to 4 pixels short of its picture.
            QCOMPARE(row.memo, (Rect{listLeft + 4, top, imageLeft - listLeft - 8, pictureHeight}));
            QCOMPARE(row.memo.left + row.memo.width, row.image.left - 4);
        }
    }

    // A footer under the last item: it scrolls in after the last item, one step further down
    // when the last page has no room left for it.
    void footer_data() {
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<int>("firstIn");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("footerTop"); // -1: out of view

        // Listing rows are 146 pixels apart; the list starts at 0 here.
        QTest::newRow("at the top of a long list")
            << 448 << 20 << 0 << 18 << QList<int>{0, 1, 2} << -1;
        // Three rows take 438 of 448 pixels. The 10 left are less than the footer's 33, so the
        // range grows from 17 to 18 and the footer waits for that last step.
        QTest::newRow("last full page: no room yet")
            << 448 << 20 << 17 << 18 << QList<int>{17, 18, 19} << -1;
        // With two rows left the footer starts at 2 * 146 = 292.
        QTest::newRow("one step more shows it")
            << 448 << 20 << 18 << 18 << QList<int>{18, 19} << 292;
        // Here 438 + 33 = 471 fits into 480, so no extra step is added and the range stays 17.
        QTest::newRow("room left under a full page")
            << 480 << 20 << 17 << 17 << QList<int>{17, 18, 19} << 438;
        QTest::newRow("short list, no scrolling") << 448 << 2 << 0 << 0 << QList<int>{0, 1} << 292;
        // The footer alone can make a list scroll: three items fit without it, but the range
        // becomes 1 so that it can be reached.
        QTest::newRow("three fill the list exactly")
            << 438 << 3 << 0 << 1 << QList<int>{0, 1, 2} << -1;
        QTest::newRow("no items, no footer") << 448 << 0 << 0 << 0 << QList<int>{} << -1;
    }
    void footer() {
        QFETCH(int, listHeight);
        QFETCH(int, itemCount);
        QFETCH(int, firstIn);
        QFETCH(int, max);
        QFETCH(QList<int>, rows);
        QFETCH(int, footerTop);
        LayoutInput in{800, listHeight, itemCount, false, firstIn, 0, 0};
        in.footer_height = 33;
        const ItemLayout out = LayoutRows(in);
        QCOMPARE(out.max, max);
        QCOMPARE(out.scroll_bar_visible, max > 0);
        QList<int> shown;
        for (const RowPlace& r : out.rows)
            shown << r.slot;
        QCOMPARE(shown, rows);
        // A footer out of view is told by its height of 0, so its top is compared only when the
        // height is positive.
        QCOMPARE(out.footer.height > 0 ? out.footer.top : -1, footerTop);
        if (footerTop >= 0)
            QCOMPARE(out.footer.height, 33);
    }

    // The box is 304 wide up to a window of 800, then gains half of each further pixel up to 640:
    // 1000 gives 304 + 100 = 404, and 1472 gives 304 + 336 = 640.
    void searchBoxGrows() {
        const std::pair<int, int> widths[] = {
            {400, 304}, {800, 304}, {1000, 404}, {1472, 640}, {3840, 640}};
        for (auto [window, box] : widths)
            QCOMPARE(SearchBoxWidth(window), box);
    }

    // Below 560 pixels there is no chapter list at all. From there it gets a third, rounded down
    // (560 / 3 = 186), and no more than 220.
    void chaptersTakeAThird() {
        const std::pair<int, int> widths[] = {
            {0, 0}, {559, 0}, {560, 186}, {660, 220}, {2000, 220}};
        for (auto [area, list] : widths)
            QCOMPARE(ChaptersWidth(area), list);
    }

    void stripKeepsTheCurrentTab_data() {
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        // Five tabs of 100 pixels.
        QTest::newRow("already shown") << 300 << 1 << 2 << 1;
        QTest::newRow("left of the strip") << 300 << 3 << 1 << 1;
        // The strip moves no further than needed: 200 pixels hold two tabs, so position 3 shows
        // tabs 3 and 4 with the current one last.
        QTest::newRow("right of a narrowed strip") << 200 << 0 << 4 << 3;
        QTest::newRow("just fits") << 300 << 2 << 4 << 2;
        // No position can show the tab whole, so the strip starts with it and its left part is
        // seen.
        QTest::newRow("narrower than the tab: the tab first") << 50 << 0 << 3 << 3;
        // With nothing to keep in view the position is left as it was.
        QTest::newRow("no current tab") << 300 << 2 << -1 << 2;
    }
    void stripKeepsTheCurrentTab() {
        QFETCH(int, stripWidth);
        QFETCH(int, position);
        QFETCH(int, current);
        QFETCH(int, expected);
        QCOMPARE(StripPositionShowing({100, 100, 100, 100, 100}, stripWidth, position, current),
                 expected);
    }

    void moveSelection_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstItem");
        QTest::addColumn<int>("pageRows");
        QTest::addColumn<int>("wantSelected");
        QTest::addColumn<int>("wantFirst");
        // Without a selection the first key press picks the top row on screen, 5, and does not
        // step on to 6.
        QTest::newRow("none: top row shown") << -1 << 1 << 20 << 5 << 3 << 5 << 5;
        QTest::newRow("down inside the page") << 5 << 1 << 20 << 5 << 3 << 6 << 5;
        // Rows 5 to 7 are shown. Selecting 8 makes the first row 8 - 3 + 1 = 6, the smallest
        // scroll that shows it.
        QTest::newRow("down past the page scrolls one") << 7 << 1 << 20 << 5 << 3 << 8 << 6;
        QTest::newRow("up past the top scrolls") << 5 << -1 << 20 << 5 << 3 << 4 << 4;
        QTest::newRow("end") << 0 << 1000 << 20 << 0 << 3 << 19 << 17;
        QTest::newRow("home") << 19 << -1000 << 20 << 17 << 3 << 0 << 0;
        QTest::newRow("stops at the last") << 19 << 1 << 20 << 17 << 3 << 19 << 17;
        QTest::newRow("empty list") << 3 << 1 << 0 << 0 << 3 << -1 << 0;
        // The list may have shrunk since the row was selected. The result is held to the last
        // item, 3, and the first row to 3 - 3 + 1 = 1.
        QTest::newRow("selection beyond a shorter page") << 15 << 1 << 4 << 0 << 3 << 3 << 1;
        // A page of 0 rows scrolls as if it had one, so the selected row is also the first.
        QTest::newRow("no room for a row") << 2 << 1 << 5 << 0 << 0 << 3 << 3;
    }
    void moveSelection() {
        QFETCH(int, selected);
        QFETCH(int, delta);
        QFETCH(int, count);
        QFETCH(int, firstItem);
        QFETCH(int, pageRows);
        QFETCH(int, wantSelected);
        QFETCH(int, wantFirst);
        QCOMPARE(MoveSelection(selected, delta, count, firstItem, pageRows),
                 (RowSelection{wantSelected, wantFirst}));
    }

    void fitOnScreen_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("placed");
        const QRect laptop(0, 0, 1366, 768);
        const QRect right(1920, 0, 1280, 1024); // a second screen right of a first
        QTest::newRow("fits: stays") << QRect(248, 142, 485, 319) << laptop << QPoint(248, 142);
        QTest::newRow("sticks out right and below")
            << QRect(1000, 600, 588, 240) << laptop << QPoint(1366 - 588, 768 - 240);
        QTest::newRow("sticks out left and above")
            << QRect(-50, -10, 300, 200) << laptop << QPoint(0, 0);
        QTest::newRow("exactly at the edge")
            << QRect(766, 468, 600, 300) << laptop << QPoint(766, 468);
        QTest::newRow("larger than the screen: top left on it")
            << QRect(100, 100, 1500, 900) << laptop << QPoint(0, 0);
        // A window that does not touch this screen keeps its offset, now counted from the screen's
        // own corner: 1920 + 248 = 2168.
        QTest::newRow("on another screen: same place on this one")
            << QRect(248, 142, 485, 319) << right << QPoint(1920 + 248, 142);
        // The shifted window would end at 2920 + 485 = 3405, past the right edge at 3200, so it is
        // pushed back to 2715. The same happens below: 1024 - 319 = 705.
        QTest::newRow("on another screen and too far: pushed in")
            << QRect(1000, 900, 485, 319) << right << QPoint(1920 + 1280 - 485, 1024 - 319);
        // A window that touches the screen is not shifted by its corner, only pushed to the
        // nearest place inside, from 1800 to 1920.
        QTest::newRow("partly on this screen: pushed in")
            << QRect(1800, 10, 300, 200) << right << QPoint(1920, 10);
    }
    void fitOnScreen() {
        QFETCH(QRect, window);
        QFETCH(QRect, screen);
        QFETCH(QPoint, placed);
        auto rect = [](const QRect& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; };
        const Rect got = FitOnScreen(rect(window), rect(screen));
        QCOMPARE(QPoint(got.left, got.top), placed);
        // The size has to stay as it was, even for a window larger than the screen.
        QCOMPARE(QSize(got.width, got.height), window.size());
    }
};

// No application object is created; the layout functions and the Qt value types used here need
// none.
QTEST_APPLESS_MAIN(TestLayout)
#include "test_layout.moc"
