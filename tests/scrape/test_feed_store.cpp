// The feed's SQLite store: rows first seen once, kept newest per channel, seen marks, two
// users of one file, and a file that is no database.

#include "scrape/feed_store.h"
#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace kivo;

namespace {

ChannelFeed Made(const std::string& channel, int n, std::int64_t newest) {
    ChannelFeed feed;
    feed.ok = true;
    feed.channel_id = channel;
    feed.title = "Channel " + channel.substr(2, 1);
    for (int i = 0; i < n; ++i) {
        FeedEntry e;
        e.video_id = channel.substr(2, 1) + std::to_string(i);
        e.title = "Video " + std::to_string(i);
        e.published = newest - i * 60;
        feed.entries.push_back(e);
    }
    return feed;
}

const std::string kA = "UCA" + std::string(21, 'a');
const std::string kB = "UCB" + std::string(21, 'b');

} // namespace

class TestFeedStore : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.filePath("feed.sqlite"); }

private slots:
    void init() {
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
    }

    void realFeedFirstSeenOnce() {
        const ChannelFeed feed = ReadChannelFeed(
            test::ReadBytes(KIVO_TEST_DIR "/fixtures/modern/feed-channel-videos-xml-2026-01.xml")
                .toStdString());
        FeedStore store(path());
        QCOMPARE(store.open(), FeedStore::Open::Ready);
        QVERIFY(store.Store({feed}, 1000));
        QCOMPARE(store.Count(false), 15);
        std::vector<FeedRow> rows = store.Rows(0, 20, false);
        QCOMPARE(int(rows.size()), 15);
        QCOMPARE(rows.front().video_id, std::string("zg40FHOAqC0"));
        QCOMPARE(rows.front().channel_name, feed.title);
        QCOMPARE(rows.front().views, std::int64_t(1086938));
        QVERIFY(rows.front().is_short);
        for (std::size_t i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i - 1].published >= rows[i].published);

        // The next refresh brings one new row; the known ones keep their first sight.
        ChannelFeed later = feed;
        later.entries.front().title = "Renamed";
        FeedEntry fresh = later.entries.front();
        fresh.video_id = "brandnew123";
        fresh.published += 3600;
        later.entries.insert(later.entries.begin(), fresh);
        QVERIFY(store.Store({later}, 2000));
        QCOMPARE(store.Count(false), 16);
        QCOMPARE(store.CountNewSince(1000), 1);
        rows = store.Rows(0, 2, false);
        QCOMPARE(rows[0].video_id, std::string("brandnew123"));
        QCOMPARE(rows[0].first_seen, std::int64_t(2000));
        QCOMPARE(rows[1].title, std::string("Renamed"));
        QCOMPARE(rows[1].first_seen, std::int64_t(1000));
        // Pages of the feed follow each other.
        QCOMPARE(store.Rows(15, 20, false).size(), std::size_t(1));
    }

    void newestRowsPerChannelAreKept() {
        FeedStore store(path());
        QCOMPARE(store.open(), FeedStore::Open::Ready);
        QVERIFY(store.Store({Made(kA, 120, 100000), Made(kB, 5, 50000)}, 1));
        QCOMPARE(store.Count(false), FeedStore::kRowsPerChannel + 5);
        const std::vector<FeedRow> rows = store.Rows(0, 200, false);
        // The oldest of the channel with 120 went.
        for (const FeedRow& r : rows)
            QVERIFY(r.video_id != "A119" && r.video_id != "A100");
        QVERIFY(store.KeepOnly({kB}));
        QCOMPARE(store.Count(false), 5);
    }

    void seenRowsCanBeHidden() {
        FeedStore store(path());
        QCOMPARE(store.open(), FeedStore::Open::Ready);
        QVERIFY(store.Store({Made(kA, 4, 1000)}, 1));
        QVERIFY(store.MarkSeen({"A1", "A3", "unknown"}));
        QCOMPARE(store.Count(true), 2);
        std::vector<std::string> ids;
        for (const FeedRow& r : store.Rows(0, 10, true))
            ids.push_back(r.video_id);
        QVERIFY((ids == std::vector<std::string>{"A0", "A2"}));
        QVERIFY(store.Rows(0, 10, false)[1].seen);
    }

    // The window and kivo-cli may use the file at once; neither loses the other's rows.
    void twoUsersOfOneFile() {
        FeedStore window(path()), cli(path());
        QCOMPARE(window.open(), FeedStore::Open::Ready);
        QCOMPARE(cli.open(), FeedStore::Open::Ready);
        for (int round = 0; round < 5; ++round) {
            QVERIFY(window.Store({Made(kA, 10 + round, 1000 + round)}, round));
            QVERIFY(cli.Store({Made(kB, 10 + round, 2000 + round)}, round));
        }
        QCOMPARE(window.Count(false), 28);
        QCOMPARE(cli.Count(false), 28);
    }

    // It is a cache of the feeds: a file that is no database is kept aside and started anew.
    void unreadableFileIsMovedAside() {
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        FeedStore store(path());
        QCOMPARE(store.open(), FeedStore::Open::Rebuilt);
        QVERIFY(store.moved_to().contains("feed.sqlite.unreadable-"));
        QCOMPARE(test::ReadBytes(store.moved_to()), QByteArray(4096, 'x'));
        QVERIFY(store.Store({Made(kA, 3, 10)}, 1));
        QCOMPARE(store.Count(false), 3);
    }

    // Two processes refreshing at once (the window and kivo-cli): each write waits for the
    // other instead of failing.
    void concurrentWritersWait() {
        {
            FeedStore first(path());
            QCOMPARE(first.open(), FeedStore::Open::Ready);
        }
        std::atomic<int> failures{0};
        auto writer = [&](int offset) {
            FeedStore store(path());
            if (store.open() != FeedStore::Open::Ready) {
                ++failures;
                return;
            }
            for (int round = 0; round < 30; ++round) {
                std::vector<std::string> added; // the refresh's way: it reads before it writes
                failures += store.Store({Made(kA, 20, offset + round)}, round, &added) ? 0 : 1;
                failures += store.MarkSeen({"v1", "v2"}) ? 0 : 1;
            }
        };
        std::thread a(writer, 0), b(writer, 1000);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFeedStore)
#include "test_feed_store.moc"
