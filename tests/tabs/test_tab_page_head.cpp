// What a loaded page leaves in its tab above the rows: the filters of its address, its
// correction, and a channel header that further pages of the channel keep.

#include "model/continuation.h"
#include "model/search_filters.h"
#include "model/site.h"
#include "model/tab_state.h"
#include "tabs/tab_page_head.h"

#include <QtTest>

using namespace kivo;

namespace {

const std::string kOrigin = "https://site";

ChannelHeader Header(const std::string& name) {
    return {
        name, "@" + name, "5 subscribers", {{"Videos", kOrigin + "/@" + name + "/videos", true}}};
}

std::string BrowseMore() {
    Continuation c;
    c.api_path = std::string(kBrowseApi);
    c.token = "tok";
    c.channel = "Alpha";
    return ContinuationAddress(c);
}

SearchFilters Week() {
    SearchFilters f;
    f.Choose(*FindFilter(FilterGroup::Date, "week"));
    return f;
}

} // namespace

class TestTabPageHead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KIVO_SITE_ORIGIN", kOrigin.c_str()); }

    // A search address names its filters; other addresses leave the tab's choice alone.
    void filtersFollowSearchAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("week");
        QTest::newRow("search with this week's sp")
            << QString::fromStdString(FilteredSearchURL("a", Week())) << true;
        QTest::newRow("search without sp") << QString::fromStdString(SearchURL("a")) << false;
        QTest::newRow("search with a foreign sp")
            << QString::fromStdString(kOrigin + "/results?q=a&sp=EgkQAZIBBDoCcAFCAggB") << false;
        QTest::newRow("channel page keeps the choice")
            << QString::fromStdString(kOrigin + "/@alpha/videos") << true;
    }
    void filtersFollowSearchAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, week);
        TAB t;
        t.filters = Week();
        TakeAddressFilters(t, address.toStdString());
        QCOMPARE(t.filters == Week(), week);
    }

    // A channel's further page has no header of its own and keeps the first page's; any
    // other page brings its own or none.
    void headerOfFurtherPages_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("page_header");
        QTest::addColumn<QString>("kept");
        const QString more = QString::fromStdString(BrowseMore());
        QTest::newRow("first page brings its own") << "https://site/@beta/videos"
                                                   << "beta"
                                                   << "beta";
        QTest::newRow("continuation keeps it") << more << ""
                                               << "alpha";
        QTest::newRow("chunk of rows keeps it") << "https://site/@alpha/videos#rows=20"
                                                << ""
                                                << "alpha";
        QTest::newRow("another page drops it") << "https://site/results?q=x"
                                               << ""
                                               << "";
    }
    void headerOfFurtherPages() {
        QFETCH(QString, address);
        QFETCH(QString, page_header);
        QFETCH(QString, kept);
        TAB t;
        t.channel = Header("alpha");
        t.correction.corrected = "old";
        PageResult r;
        if (!page_header.isEmpty())
            r.channel = Header(page_header.toStdString());
        TakePageHead(t, address.toStdString(), r);
        QCOMPARE(QString::fromStdString(t.channel.name), kept);
        if (!kept.isEmpty())
            QCOMPARE(t.channel, Header(kept.toStdString()));
        // A correction belongs to its page alone.
        QVERIFY(t.correction.corrected.empty());
    }
};

QTEST_GUILESS_MAIN(TestTabPageHead)
#include "test_tab_page_head.moc"
