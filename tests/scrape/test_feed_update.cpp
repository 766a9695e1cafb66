// One refresh of the subscriptions feed end to end against the local site: rows and errors
// per channel, the lengths of new uploads, a refusal that pauses the next refresh, changes to
// the subscriptions made meanwhile, and the feed's page.

#include "model/site.h"
#include "model/subscriptions.h"
#include "scrape/feed_store.h"
#include "scrape/feed_update.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"

#include <QDateTime>
#include <QtTest>
#include <thread>

using namespace kivo;

namespace {

std::string Id(char c) {
    return "UC" + std::string(22, c);
}

QString FeedTarget(const std::string& id) {
    return QString::fromStdString("/feeds/videos.xml?channel_id=" + id);
}

QString VideosTarget(const std::string& id) {
    return QString::fromStdString("/channel/" + id + "/videos");
}

// An Atom feed of a channel whose videos are prefix0, prefix1, ..., newest first, the first
// published `newest`, each an hour before the one above.
QByteArray Feed(const std::string& id, const QString& name, const QString& prefix, int count,
                qint64 newest) {
    QByteArray xml = "<feed xmlns:yt=\"http://www.youtube.com/xml/schemas/2015\""
                     " xmlns:media=\"http://search.yahoo.com/mrss/\""
                     " xmlns=\"http://www.w3.org/2005/Atom\"><yt:channelId>" +
                     QByteArray::fromStdString(id) + "</yt:channelId><title>" + name.toUtf8() +
                     "</title>";
    for (int i = 0; i < count; ++i) {
        const QString when =
            QDateTime::fromSecsSinceEpoch(newest - i * 3600, Qt::UTC).toString(Qt::ISODate);
        xml += "<entry><yt:videoId>" + (prefix + QString::number(i)).toUtf8() +
               "</yt:videoId><title>Video " + QByteArray::number(i) + "</title><author><name>" +
               name.toUtf8() + "</name></author><published>" + when.toUtf8() +
               "</published><media:group><media:community><media:statistics views=\"7\"/>"
               "</media:community></media:group></entry>";
    }
    return xml + "</feed>";
}

void Follow(const std::vector<Subscription>& channels) {
    Subscriptions subs;
    subs.Load();
    for (const std::string& id : {Id('A'), Id('B'), Id('C'), Id('D'), Id('R'), Id('S')})
        subs.Remove(id);
    for (const Subscription& s : channels)
        subs.Add(s);
    QVERIFY(subs.Save().written);
}

bool Seen(const ytsrcblk& item) {
    return QString::fromStdString(item.meta_views).endsWith("seen", Qt::CaseInsensitive);
}

Subscription Channel(char c, const char* name) {
    return {Id(c), name, {}, 0, 0, {}};
}

} // namespace

class TestFeedUpdate : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::shared_ptr<const PageSource> source;
    QTemporaryDir dir;
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    QString Database(const char* name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        SourceSettings settings;
        settings.cache_dir = env->cacheDir().toStdString();
        source = MakePageSource(settings);
        site.setBody(FeedTarget(Id('A')), Feed(Id('A'), "Alpha", "ta", 3, now - 60));
        site.setStatus(FeedTarget(Id('B')), 404);
        site.setBody(FeedTarget(Id('C')), Feed(Id('C'), "Gamma", "tc", 2, now - 7200));
        site.setBody(FeedTarget(Id('D')), Feed(Id('D'), "Delta", "td", 1, now - 100));
        // The Videos tab of A lists its uploads with their lengths "1:00", "1:01", ...
        site.setBody(VideosTarget(Id('A')),
                     test::ListingPage({"Alpha - YouTube", "ta", 3, {}, {}}, site.origin()));
        site.setStatus(FeedTarget(Id('R')), 429, "120");
    }

    // Every channel read lands in the database with its lengths where a request was allowed
    // for them; a failing one keeps its error in the file and is named.
    void refreshReadsEachChannel() {
        Follow({Channel('A', "Alpha"), Channel('B', "Beta"), Channel('C', "Gamma")});
        site.resetCounts();
        FeedUpdateOptions options;
        options.max_length_requests = 1; // only the channel with the newest upload
        options.watched = {"ta1"};
        const FeedUpdate u = UpdateFeeds(*source, Database("a.sqlite"), options);
        QVERIFY2(u.problem.empty(), u.problem.c_str());
        QCOMPARE(u.channels, 3);
        QCOMPARE(u.read, 2);
        QCOMPARE(u.added, 5);
        QCOMPARE(u.length_requests, 1);
        QCOMPARE(int(u.failures.size()), 1);
        QCOMPARE(u.failures[0].channel_id, Id('B'));
        QCOMPARE(u.failures[0].name, std::string("Beta"));
        QVERIFY(!u.complete());
        QCOMPARE(site.requestCount(VideosTarget(Id('A'))), 1);
        QCOMPARE(site.requestCount(VideosTarget(Id('C'))), 0);

        Subscriptions subs;
        QCOMPARE(subs.Load(), PageListLoad::Loaded);
        QVERIFY(subs.Find(Id('A'))->last_refresh >= now);
        QCOMPARE(subs.Find(Id('A'))->newest_upload, now - 60);
        QVERIFY(subs.Find(Id('A'))->last_error.empty());
        QCOMPARE(subs.Find(Id('B'))->last_refresh, std::int64_t(0));
        QVERIFY(!subs.Find(Id('B'))->last_error.empty());

        const PageResult page = ReadFeedPage(Database("a.sqlite"), "kivo:feed", now);
        QVERIFY(!page.failed);
        QCOMPARE(int(page.items.size()), 5);
        QStringList codes, lengths;
        for (const ytsrcblk& item : page.items) {
            codes << QString::fromStdString(item.code);
            lengths << QString::fromStdString(item.duration);
        }
        QCOMPARE(codes, QStringList({"ta0", "ta1", "tc0", "ta2", "tc1"}));
        QCOMPARE(lengths, QStringList({"1:00", "1:01", "", "1:02", ""}));
        QVERIFY(Seen(page.items[1]));
        QVERIFY(!Seen(page.items[0]));

        // Nothing new: no length is asked for again, and the rows stay.
        site.resetCounts();
        const FeedUpdate again = UpdateFeeds(*source, Database("a.sqlite"), options);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.length_requests, 0);
        QCOMPARE(site.requestCount(VideosTarget(Id('A'))), 0);
        QCOMPARE(int(ReadFeedPage(Database("a.sqlite"), "kivo:feed", now).items.size()), 5);
    }

    // A 429 stops the refresh and the next one sends nothing before the time the site named;
    // what was read stays.
    void refusalPausesTheNextRefresh() {
        Follow({Channel('A', "Alpha"), Channel('R', "Refuser")});
        FeedUpdateOptions one_at_a_time; // Alpha is read before the refusal
        one_at_a_time.parallel = 1;
        const FeedUpdate u = UpdateFeeds(*source, Database("r.sqlite"), one_at_a_time);
        QCOMPARE(u.read, 1);
        QVERIFY(u.refused_until >= now + 120 && u.refused_until <= now + 180);
        site.resetCounts();
        const FeedUpdate paused = UpdateFeeds(*source, Database("r.sqlite"), {});
        QVERIFY(paused.paused);
        QVERIFY(!paused.complete());
        QCOMPARE(paused.refused_until, u.refused_until);
        QCOMPARE(site.requestCount(FeedTarget(Id('A'))), 0);
        QCOMPARE(int(ReadFeedPage(Database("r.sqlite"), "kivo:feed", now).items.size()), 3);
    }

    // A channel followed or dropped while the feeds came in stays followed or dropped.
    void changesDuringARefreshStay() {
        Follow({Channel('A', "Alpha"), Channel('C', "Gamma")});
        site.hold(FeedTarget(Id('A')));
        FeedUpdate u;
        std::thread refresh([&] { u = UpdateFeeds(*source, Database("c.sqlite"), {}); });
        QVERIFY(QTest::qWaitFor([&] { return site.requestCount(FeedTarget(Id('A'))) > 0; }, 5000));
        const SubscriptionsEdit edit = EditSubscriptions([](Subscriptions& s) {
            s.Remove(Id('C'));
            return s.Add(Channel('D', "Delta"));
        });
        QVERIFY(edit.write.written);
        site.release(FeedTarget(Id('A')));
        refresh.join();
        QVERIFY(u.problem.empty());
        Subscriptions subs;
        subs.Load();
        QVERIFY(subs.Find(Id('D')));
        QVERIFY(!subs.Find(Id('C')));
        QVERIFY(subs.Find(Id('A'))->last_refresh >= now);
        // The dropped channel's rows go with it.
        for (const ytsrcblk& item : ReadFeedPage(Database("c.sqlite"), "kivo:feed", now).items)
            QVERIFY(item.code.starts_with("ta"));
    }

    // Twenty rows a page, the pager around the page shown, new marks until the first page has
    // been looked at, and the switch that leaves seen rows out.
    void feedPage() {
        FeedStore store(Database("p.sqlite"));
        QCOMPARE(store.open(), FeedStore::Open::Ready);
        ChannelFeed feed;
        feed.channel_id = Id('P');
        feed.title = "Pages";
        for (int i = 0; i < 205; ++i) {
            FeedEntry e;
            e.video_id = "p" + std::to_string(i);
            e.title = "Row " + std::to_string(i);
            e.published = now - i * 60;
            feed.entries.push_back(e);
        }
        // More than a channel keeps: its newest rows stay.
        QVERIFY(store.Store({feed}, now - 10));
        QCOMPARE(store.Count(false), FeedStore::kRowsPerChannel);
        QVERIFY(store.MarkSeen({"p0", "p1", "p2"}));
        store.SetLastLooked(now - 20);

        auto captions = [](const PageResult& page) {
            QStringList out;
            for (const ytbtn& b : page.buttons)
                out << QString::fromStdString(b.caption);
            return out;
        };
        const PageResult second = ReadFeedPage(Database("p.sqlite"), "kivo:feed?page=2", now);
        QCOMPARE(int(second.items.size()), 20);
        QCOMPARE(second.items[0].code, std::string("p20"));
        QVERIFY(second.items[0].meta_age.starts_with("New, "));
        QCOMPARE(captions(second), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(second.buttons[2].address, std::string("kivo:feed?page=3"));

        // The first page was looked at: nothing is new any more.
        const PageResult first = ReadFeedPage(Database("p.sqlite"), "kivo:feed", now);
        QVERIFY(first.items[0].meta_age.starts_with("New, "));
        QVERIFY(Seen(first.items[0]));
        QCOMPARE(store.CountNewSince(store.LastLooked()), 0);
        QVERIFY(!ReadFeedPage(Database("p.sqlite"), "kivo:feed", now)
                     .items[0]
                     .meta_age.starts_with("New"));

        // Unseen rows only: 97, so 5 pages, the last with 17; past the end shows the last.
        const PageResult unseen =
            ReadFeedPage(Database("p.sqlite"), "kivo:feed?hide=seen&page=9", now);
        QCOMPARE(int(unseen.items.size()), 17);
        QCOMPARE(unseen.items[0].code, std::string("p83"));
        QCOMPARE(unseen.buttons.back().address, std::string("kivo:feed?hide=seen&page=5"));
        QCOMPARE(ReadFeedPage(Database("p.sqlite"), "kivo:feed?hide=seen", now).items[0].code,
                 std::string("p3"));
    }

    // A database that is not one is moved aside and the page says where; the next refresh
    // fills a new one.
    void unreadableDatabase() {
        const QString path = Database("bad.sqlite");
        QFile bad(path);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        const PageResult page = ReadFeedPage(path, "kivo:feed", now);
        QVERIFY(page.failed);
        QVERIFY2(page.reason.find("kept as " + path.toStdString() + ".unreadable-") !=
                     std::string::npos,
                 page.reason.c_str());
        Follow({Channel('A', "Alpha")});
        const FeedUpdate u = UpdateFeeds(*source, path, {});
        QVERIFY(u.moved_to.isEmpty());
        QCOMPARE(u.read, 1);
        QCOMPARE(int(ReadFeedPage(path, "kivo:feed", now).items.size()), 3);
    }
};

QTEST_GUILESS_MAIN(TestFeedUpdate)
#include "test_feed_update.moc"
