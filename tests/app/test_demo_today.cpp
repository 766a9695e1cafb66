// The demo site's --today pages read through kivo-cli: a search, a channel, the playlist and
// watch pages as the site serves them today, and the further pages that ">" asks for by POST.

#include "support/demo_site.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

using kivo::test::Strings;

namespace {

const QString kPlaylistCode = "demo0000013&list=PLdemo";
// The client the demo's pages name in their ytcfg block.
const QString kClient = "&cver=2.20260401.07.00&hl=en-GB&gl=GB";

QStringList Captions(const QJsonObject& page) {
    return Strings(page["buttons"].toArray(), "caption");
}

// Where the page's ">" button leads; empty when it has none.
QString NextAddress(const QJsonObject& page) {
    for (const auto& button : page["buttons"].toArray())
        if (button.toObject()["caption"].toString() == ">")
            return button.toObject()["address"].toString();
    return {};
}

} // namespace

class TestDemoToday : public QObject {
    Q_OBJECT

    kivo::test::DemoSite site_;

    QJsonObject cli(const QStringList& args) { return site_.json(args); }
    QJsonObject listing(const QString& address) { return cli({"listing", address}); }

private slots:
    void initTestCase() { QVERIFY(site_.start({"--today"})); }

    void searchGoesOnByContinuation_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("words") << "river walk";
        QTest::newRow("markup that would end the script") << "Tom & \"Jerry\" </script><b>";
        QTest::newRow("non-ASCII") << QString::fromUtf8("caf\xC3\xA9 m\xC3\xBCsli");
    }

    // Five pages of 20 different results: the first in the HTML page, the others answers of
    // the search endpoint, each reached by the ">" of the one before; the fifth ends the list.
    void searchGoesOnByContinuation() {
        QFETCH(QString, query);
        QJsonObject page = cli({"search", query});
        QSet<QString> seen;
        for (int number = 1; number <= 5; ++number) {
            QCOMPARE(page["page_title"].toString(), query + " - YouTube");
            const QStringList codes = Strings(page["items"].toArray(), "code");
            QCOMPARE(codes.size(), 20);
            seen.unite(QSet<QString>(codes.begin(), codes.end()));
            if (number == 5) {
                QCOMPARE(Captions(page), QStringList());
                break;
            }
            QCOMPARE(Captions(page), QStringList{">"});
            const QString next = NextAddress(page);
            QVERIFY2(next.startsWith(site_.origin() + "/youtubei/v1/search?continuation="),
                     qPrintable(next));
            QVERIFY2(next.contains(kClient + "&q="), qPrintable(next));
            page = listing(next);
        }
        QCOMPARE(seen.size(), 100);
    }

    // The POST's answer fetched on its own reads as the same page when kivo-cli is told the
    // address it came from.
    void continuationAnswerFromStandardInput() {
        const QString next = NextAddress(cli({"search", "garden tour"}));
        QVERIFY(!next.isEmpty());
        const auto fetched = site_.cli({"fetch", next});
        QCOMPARE(fetched.exit_code, 0);
        QVERIFY(fetched.json.contains("onResponseReceivedCommands"));

        const auto read = site_.cli({"listing", "--address", next, "-"}, fetched.out);
        QCOMPARE(read.exit_code, 0);
        const QJsonObject direct = listing(next);
        QCOMPARE(read.json["items"].toArray().size(), 20);
        QCOMPARE(read.json["items"], direct["items"]);
        QCOMPARE(read.json["buttons"], direct["buttons"]);
        QCOMPARE(read.json["page_title"].toString(), QString("garden tour - YouTube"));
    }

    void tokenTheSiteNeverGaveFails() {
        const auto run =
            site_.cli({"listing", site_.origin() + "/youtubei/v1/search?continuation=bogus" +
                                      kClient + "&q=x"});
        QCOMPARE(run.exit_code, 1);
        QCOMPARE(run.json["status"].toInt(), 400);
    }

    // A title and a picture of its own for every video, the same in a listing and on its
    // watch page; the playlist is among the first results.
    void everyVideoHasItsOwnTitleAndPicture() {
        const QJsonArray items = cli({"search", "woodwork"})["items"].toArray();
        QCOMPARE(items.size(), 20);
        const QJsonObject playlist = items[2].toObject();
        QVERIFY(playlist["is_playlist"].toBool());
        QCOMPARE(playlist["code"].toString(), QString("demo0000006&list=PLdemo"));
        QCOMPARE(playlist["title"].toString(), QString("Demo playlist"));
        QCOMPARE(playlist["video_count"].toString(), QString("57 videos"));

        QSet<QString> titles;
        QSet<QByteArray> pictures;
        for (int i = 3; i < 9; ++i) {
            const QJsonObject item = items[i].toObject();
            const QString code = item["code"].toString();
            const QString title = item["title"].toString();
            QVERIFY(item["thumb_url"].toString().startsWith(site_.origin() + "/vi/" + code + "/"));
            const QJsonObject watch = cli({"watch", code});
            QCOMPARE(watch["video_title"].toString(), title);
            QCOMPARE(watch["page_title"].toString(), title + " - YouTube");
            QVERIFY(watch["description"].toString().contains(title + ": an invented video"));
            QVERIFY(watch["playlist"].toArray().isEmpty());
            const QJsonArray related = watch["items"].toArray();
            QCOMPARE(related.size(), 20);
            QVERIFY(!Strings(related, "code").contains(code));

            const auto picture = site_.cli({"fetch", item["thumb_url"].toString()});
            QCOMPARE(picture.exit_code, 0);
            QVERIFY(picture.out.startsWith("\x89PNG\r\n"));
            titles.insert(title);
            pictures.insert(picture.out);
        }
        QCOMPARE(titles.size(), 6);
        QCOMPARE(pictures.size(), 6);
    }

    // The panel of a video opened in the playlist lists the playlist page's rows in order.
    void watchPageInThePlaylist() {
        const QJsonObject watch = cli({"watch", kPlaylistCode});
        QCOMPARE(watch["playlist_title"].toString(), QString("Demo playlist"));
        const QJsonArray panel = watch["playlist"].toArray();
        QCOMPARE(panel.size(), 57);
        QCOMPARE(panel[1].toObject()["code"].toString(), kPlaylistCode);
        QCOMPARE(panel[1].toObject()["title"].toString(), watch["video_title"].toString());
        for (const QString& code : Strings(panel, "code"))
            QVERIFY2(code.endsWith("&list=PLdemo"), qPrintable(code));
        QCOMPARE(watch["items"].toArray().size(), 20);

        const QString address = site_.origin() + "/playlist?list=PLdemo";
        const QJsonObject first = listing(address);
        QCOMPARE(first["page_title"].toString(), QString("Demo playlist - YouTube"));
        QCOMPARE(Captions(first), (QStringList{"2", "3", ">"}));
        const QJsonObject last = listing(address + "#rows=40");
        QCOMPARE(Captions(last), (QStringList{"<", "1", "2"}));
        QStringList rows = Strings(first["items"].toArray(), "title");
        rows += Strings(listing(address + "#rows=20")["items"].toArray(), "title");
        rows += Strings(last["items"].toArray(), "title");
        QCOMPARE(rows, Strings(panel, "title"));
    }

    // A channel's Videos tab: 30 rows shown 20 at a time, then 20 more through the browse
    // endpoint, where the list ends.
    void channelChunksThenContinuation() {
        const QJsonObject first = listing(site_.origin() + "/@CopperChannel");
        QCOMPARE(first["page_title"].toString(), QString("Copper Channel - YouTube"));
        QCOMPARE(first["items"].toArray().size(), 20);
        QCOMPARE(Captions(first), (QStringList{"2", ">"}));

        const QJsonObject second = listing(NextAddress(first));
        QCOMPARE(second["items"].toArray().size(), 10);
        QCOMPARE(Captions(second), (QStringList{"<", "1", ">"}));

        const QString next = NextAddress(second);
        QVERIFY2(next.startsWith(site_.origin() + "/youtubei/v1/browse?continuation="),
                 qPrintable(next));
        const QJsonObject third = listing(next);
        QCOMPARE(third["items"].toArray().size(), 20);
        QCOMPARE(Captions(third), QStringList());
        // The further page is still the channel's, though the answer does not name it.
        QCOMPARE(third["page_title"].toString(), QString("Copper Channel - YouTube"));
        QStringList uploaders = Strings(first["items"].toArray(), "uploader");
        uploaders += Strings(second["items"].toArray(), "uploader");
        uploaders += Strings(third["items"].toArray(), "uploader");
        QCOMPARE(uploaders.count("Copper Channel"), 50);
        QStringList codes = Strings(first["items"].toArray(), "code");
        codes += Strings(second["items"].toArray(), "code");
        codes += Strings(third["items"].toArray(), "code");
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 50);
    }

    // A channel followed by its handle: its feed comes in with the lengths of the new
    // uploads from its Videos tab, newest first.
    void followedChannelFeed() {
        const auto added = site_.cli({"subscriptions", "add", site_.origin() + "/@CopperChannel"});
        QCOMPARE(added.exit_code, 0);
        const auto refresh = site_.cli({"feed", "refresh"});
        QVERIFY2(refresh.exit_code == 0, refresh.out.constData());
        const QJsonObject feed = cli({"feed"});
        const QJsonArray items = feed["items"].toArray();
        QCOMPARE(items.size(), 15);
        QCOMPARE(Strings(items, "uploader").count("Copper Channel"), 15);
        QVERIFY(!Strings(items, "duration").contains(QString()));
        QVERIFY(items[0].toObject()["meta_age"].toString().endsWith("hour ago"));
    }

    // Comments through the "next" endpoint: a first page with its pinned comment and the
    // sort menu, a further page by its token, a comment's replies, and a video without any.
    void comments() {
        const QJsonObject first = cli({"comments", "demo0000005"});
        const QJsonArray comments = first["comments"].toArray();
        QCOMPARE(comments.size(), 20);
        QVERIFY(comments[0].toObject()["pinned"].toBool());
        QVERIFY(comments[1].toObject()["hearted"].toBool());
        QCOMPARE(first["count"].toString(), QString("60 Comments"));
        QVERIFY(!first["next_token"].toString().isEmpty());
        QVERIFY(!first["newest_token"].toString().isEmpty());
        const QJsonObject newest = cli({"comments", "--sort", "newest", "demo0000005"});
        QCOMPARE(newest["comments"].toArray()[0].toObject()["id"].toString(), QString("c5-19"));

        const QJsonObject replies = cli({"comments", "--replies", "c5-0", "demo0000005"});
        QCOMPARE(Strings(replies["comments"].toArray(), "id"),
                 (QStringList{"r5-0-0", "r5-0-1", "r5-0-2"}));

        const QJsonObject off = cli({"comments", "demo0000003"});
        QVERIFY(off["comments"].toArray().isEmpty());
        QCOMPARE(off["message"].toString(), QString("Comments are turned off."));
    }
};

QTEST_GUILESS_MAIN(TestDemoToday)
#include "test_demo_today.moc"
