/*
 * Checks how FitPager shortens a row of page buttons to the room there is. Buttons turns a short
 * text into buttons and Line turns buttons back into such a text, so each case reads as a row
 * before and after. Room counts buttons, arrows included.
 */
#include "model/pager.h"

#include <QtTest>

using namespace kivo;

namespace {

// "3 [6] >" stands for the buttons 3, 6 (the page shown) and ">".
std::vector<ytbtn> Buttons(const QString& line) {
    std::vector<ytbtn> buttons;
    for (QString caption : line.split(' ', Qt::SkipEmptyParts)) {
        ytbtn& b = buttons.emplace_back();
        b.current = caption.startsWith('[');
        if (b.current)
            caption = caption.mid(1, caption.size() - 2);
        b.caption = caption.toStdString();
        // The query is made from the caption, so the test can tell later whether a button kept its
        // own target.
        b.query = "page=" + b.caption;
    }
    return buttons;
}

QString Line(const std::vector<ytbtn>& buttons) {
    QStringList out;
    for (const ytbtn& b : buttons) {
        const QString caption = QString::fromStdString(b.caption);
        out << (b.current ? '[' + caption + ']' : caption);
    }
    return out.join(' ');
}

} // namespace

class TestPager : public QObject {
    Q_OBJECT

private slots:
    void fit_data() {
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "[1] 2 3 4 5 6 7 >" << 8 << "[1] 2 3 4 5 6 7 >";
        // Pages 3 and 9 are equally far from 6; the left one goes.
        QTest::newRow("a middle page keeps both arrows")
            << "< 3 4 5 [6] 7 8 9 >" << 8 << "< 4 5 [6] 7 8 9 >";
        QTest::newRow("far side goes first") << "< 1 2 3 4 5 6 [7] 8 >" << 8 << "< 3 4 5 6 [7] 8 >";
        QTest::newRow("the page shown at the end") << "< 2 3 4 5 6 7 8 [9]" << 6 << "< 5 6 7 8 [9]";
        // Without a mark the row is cut as if the first button were the page shown, so 8, 9 and 10
        // go and the arrow stays.
        QTest::newRow("nothing marked: from the first button")
            << "1 2 3 4 5 6 7 8 9 10 >" << 8 << "1 2 3 4 5 6 7 >";
        // An arrow goes only when no other page is left to drop.
        QTest::newRow("only arrows and the mark left") << "< [2] >" << 2 << "< [2]";
        QTest::newRow("empty") << "" << 8 << "";
    }
    void fit() {
        QFETCH(QString, buttons);
        QFETCH(int, room);
        QFETCH(QString, shown);
        const std::vector<ytbtn> fitted =
            FitPager(Buttons(buttons), static_cast<std::size_t>(room));
        QCOMPARE(Line(fitted), shown);
        // The buttons kept are the page's own, not copies with other targets.
        for (const ytbtn& b : fitted)
            QCOMPARE(QString::fromStdString(b.query), "page=" + QString::fromStdString(b.caption));
    }
};

QTEST_GUILESS_MAIN(TestPager)
#include "test_pager.moc"
