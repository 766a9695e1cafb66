// What History lines add to a title: which page of a listing, and when it was loaded.

#include "model/continuation.h"
#include "model/feed_address.h"
#include "model/global_history.h"
#include "model/history_marks.h"
#include "model/site.h"

#include <QtTest>

using namespace kivo;

class TestHistoryMarks : public QObject {
    Q_OBJECT
private slots:
    void pageMark_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("mark");
        const std::string search = SearchURL("cats");
        Continuation more;
        more.api_path = std::string(kSearchApi);
        more.token = "tok";
        more.search_text = "cats";
        const std::string continued = ContinuationAddress(more);
        QTest::newRow("first page") << QString::fromStdString(search) << "";
        QTest::newRow("classic page 3") << QString::fromStdString(search + "&page=3") << "page 3";
        QTest::newRow("page 1 named") << QString::fromStdString(search + "&page=1") << "";
        QTest::newRow("not a number") << QString::fromStdString(search + "&page=3x") << "";
        QTest::newRow("a parameter that ends in page")
            << QString::fromStdString(search + "&subpage=4") << "";
        QTest::newRow("second chunk of rows")
            << QString::fromStdString(WithRowsOffset(search, 20)) << "page 2";
        QTest::newRow("continued") << QString::fromStdString(continued) << "more";
        QTest::newRow("continued, its third chunk")
            << QString::fromStdString(WithRowsOffset(continued, 40)) << "more, page 3";
        QTest::newRow("feed page 2")
            << QString::fromStdString(FeedPageAddress({2, true})) << "page 2";
        QTest::newRow("feed") << QString::fromStdString(FeedPageAddress({1, false})) << "";
    }
    void pageMark() {
        QFETCH(QString, address);
        QFETCH(QString, mark);
        QCOMPARE(QString::fromStdString(PageMark(address.toStdString())), mark);
    }

    void lines() {
        const QDateTime now(QDate(2026, 12, 18), QTime(15, 30));
        const auto at = [&](QDate day, QTime time) {
            return QDateTime(day, time, now.timeZone()).toSecsSinceEpoch();
        };
        const std::string search = SearchURL("cats");
        const struct {
            ghevent entry;
            const char* line;
        } cases[] = {
            {{"Cats - YouTube", search, false, at(now.date(), QTime(9, 5))},
             "09:05  [S] Cats - YouTube"},
            {{"Cats - YouTube", search + "&page=2", false, at(QDate(2026, 3, 1), QTime(23, 59))},
             "Mar 1, 23:59  [S] Cats - YouTube (page 2)"},
            {{"A video", "abc", true, at(QDate(2025, 12, 31), QTime(8, 0))},
             "2025-12-31  [V] A video"},
            // An entry of a history without times reads as before.
            {{"A video", "abc&list=PL1", true, 0}, "[P] A video"},
        };
        for (const auto& c : cases)
            QCOMPARE(QString::fromStdString(HistoryLine(c.entry, now)), QString(c.line));
    }

    // The times file goes with the entries by address; lines of pages no longer in the
    // history, damaged lines and older times change nothing.
    void timesRoundTrip() {
        std::vector<ghevent> entries{{"A", "a", true, 100}, {"B", "b\nc", false, 200}};
        const std::string text = FormatHistoryTimes(entries);
        // An address is written as the history file writes it, so the two read back alike.
        QCOMPARE(QString::fromStdString(text), QString("100 a\n200 b%0Ac\n"));
        std::vector<ghevent> read{{"A", "a", true, 0}, {"B", "b%0Ac", false, 0}, {"N", "n", 0}};
        std::vector<std::string> lines = SplitLines(text + "50 a\ngarbage\n-4 n\n9x n\n77 gone\n");
        ApplyHistoryTimes(read, lines);
        QCOMPARE(read[0].time, std::int64_t(100));
        QCOMPARE(read[1].time, std::int64_t(200));
        QCOMPARE(read[2].time, std::int64_t(0));
    }

    // A page loaded again moves to the newest place with the new time; equal pages are equal
    // whatever their times.
    void addTakesTheNewTime() {
        GlobalHistory history;
        history.Add({"A", "a", true, 100});
        history.Add({"B", "b", true, 200});
        QCOMPARE(history.Add({"A", "a", true, 300}), 0);
        QCOMPARE(history.entries().back().url, std::string("a"));
        QCOMPARE(history.entries().back().time, std::int64_t(300));
        QCOMPARE(history.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestHistoryMarks)
#include "test_history_marks.moc"
