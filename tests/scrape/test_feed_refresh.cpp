// Refreshing many channels' feeds against the local site: errors per channel, and a stop
// when the site refuses.

#include "model/site.h"
#include "scrape/feed_refresh.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QtTest>

using namespace kivo;

namespace {

// Runs RefreshFeeds on made-up channels whose answers are laid down once, in initTestCase. The
// letter given to Id decides a channel's fate: A and D to N serve a recorded feed, B answers 404,
// C a feed broken off in its first entry, R 429 and S 403. Target turns the same id into the
// request path, which serves both to set an answer and to count how often it was asked for. The
// tests share one site and one page source, so those that look at request counts or peaks call
// resetCounts first.
std::string Id(char c) {
    return "UC" + std::string(22, c);
}

QString Target(const std::string& id) {
    return QString::fromStdString("/feeds/videos.xml?channel_id=" + id);
}

} // namespace

class TestFeedRefresh : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::shared_ptr<const PageSource> source;

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        SourceSettings settings;
        settings.cache_dir = env->cacheDir().toStdString();
        source = MakePageSource(settings);
        const QByteArray feed =
            test::ReadBytes(KIVO_TEST_DIR "/fixtures/modern/feed-channel-videos-xml-2026-01.xml");
        for (char c : std::string("ADEFGHIJKLMN"))
            site.setBody(Target(Id(c)), feed);
        site.setStatus(Target(Id('B')), 404);
        // Breaks off inside a videoId. HTTP still reports 200, so the fault shows only when the
        // feed is read, and the outcome carries both status 200 and an error.
        site.setBody(Target(Id('C')), "<feed><entry><yt:videoId>x");
        site.setStatus(Target(Id('R')), 429, "120");
        site.setStatus(Target(Id('S')), 403);
    }

    void eachChannelGetsItsOwnOutcome() {
        // Called under the refresh's lock, from its threads.
        int calls = 0, last = 0, total_seen = 0;
        // Three channels with room for six may finish in any order, yet the outcomes are checked
        // by index: they follow the order of the ids passed in.
        const FeedRefresh r = RefreshFeeds(*source, {Id('A'), Id('B'), Id('C')}, nullptr, 6,
                                           [&](int done, int total) {
                                               ++calls;
                                               last = done;
                                               total_seen = total;
                                           });
        QVERIFY(!r.refused);
        QCOMPARE(int(r.outcomes.size()), 3);
        QCOMPARE(r.outcomes[0].channel_id, Id('A'));
        QVERIFY(r.outcomes[0].error.empty());
        QCOMPARE(int(r.outcomes[0].feed.entries.size()), 15);
        QCOMPARE(r.outcomes[1].status, 404);
        QVERIFY(!r.outcomes[1].error.empty());
        QCOMPARE(r.outcomes[2].status, 200);
        QVERIFY(r.outcomes[2].error.find("cut short") != std::string::npos);
        QCOMPARE(calls, 3);
        QCOMPARE(last, 3);
        QCOMPARE(total_seen, 3);
    }

    // A refresh asks the site, never the page cache.
    void refreshBypassesTheCache() {
        site.resetCounts();
        RefreshFeeds(*source, {Id('D')});
        RefreshFeeds(*source, {Id('D')});
        QCOMPARE(site.requestCount(Target(Id('D'))), 2);
    }

    // After a 429 nothing more is sent; the channels not asked for say why.
    void refusalStopsTheRefresh() {
        site.resetCounts();
        // One at a time fixes the order: E is read, R refuses, and F and G are still waiting. With
        // more in parallel, F could be sent before the 429 arrived.
        const FeedRefresh r =
            RefreshFeeds(*source, {Id('E'), Id('R'), Id('F'), Id('G')}, nullptr, 1);
        QVERIFY(r.refused);
        QCOMPARE(r.refused_status, 429);
        // The site's own wait is kept; a refusal that names none pauses for 15 minutes.
        QCOMPARE(r.retry_after, 120LL);
        QCOMPARE(PauseAfterRefusal(r), 120LL);
        const FeedRefresh forbidden = RefreshFeeds(*source, {Id('S'), Id('E')}, nullptr, 1);
        QCOMPARE(forbidden.refused_status, 403);
        QCOMPARE(PauseAfterRefusal(forbidden), 900LL);
        QVERIFY(r.outcomes[0].error.empty());
        QCOMPARE(r.outcomes[1].error, std::string("The site refused (HTTP 429)."));
        for (int i : {2, 3}) {
            QVERIFY(!r.outcomes[i].fetched);
            QCOMPARE(r.outcomes[i].error,
                     std::string("Not refreshed: the site refused (HTTP 429)."));
        }
        QCOMPARE(site.requestCount(Target(Id('F'))), 0);
        QCOMPARE(site.requestCount(Target(Id('G'))), 0);
    }

    void atMostParallelAtOnce() {
        std::vector<std::string> ids;
        for (char c : std::string("HIJKLMN"))
            ids.push_back(Id(c));
        site.setDelay("*", 150);
        site.resetCounts();
        const FeedRefresh r = RefreshFeeds(*source, ids, nullptr, 3);
        // Reset before the checks, because a failing QVERIFY leaves the function at once and later
        // tests would inherit the delay.
        site.setDelay("*", 0);
        for (const FeedOutcome& o : r.outcomes)
            QVERIFY(o.error.empty());
        const int peak = site.peakRequests("/feeds/");
        // Seven delayed channels must overlap, hence at least 2; the upper bound is the limit of 3
        // passed above.
        QVERIFY2(peak >= 2 && peak <= 3, qPrintable(QString::number(peak)));
    }

    void abortLeavesTheRestUnasked() {
        // Set before the refresh begins, so even the first channel must come back unfetched.
        std::atomic<bool> abort{true};
        const FeedRefresh r = RefreshFeeds(*source, {Id('A'), Id('D')}, &abort);
        for (const FeedOutcome& o : r.outcomes) {
            QVERIFY(!o.fetched);
            QCOMPARE(o.error, std::string("Not refreshed: the refresh was stopped."));
        }
    }
};

QTEST_GUILESS_MAIN(TestFeedRefresh)
#include "test_feed_refresh.moc"
