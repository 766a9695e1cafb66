// The demo site (scripts/demo_site.py) read through kivo-cli: every video and every page
// has its own title, so tabs, bookmarks and history can tell them apart.

#include "support/demo_site.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

using kivo::test::Strings;

// The pages come from the running demo site, not from canned answers, so the tests mostly compare
// what the CLI reads from one page with what it reads from another: a listing with its watch
// pages, one search with the next, a channel with its uploaders. One site, started once, serves
// all the tests, and none of them changes it.
class TestDemoSite : public QObject {
    Q_OBJECT

    kivo::test::DemoSite site_;

    // This hands back only the JSON. A test that needs the exit code calls site_.cli itself, as
    // suggestsItsTitles does.
    QJsonObject cli(const QStringList& args) { return site_.json(args); }
    QJsonObject search(const QString& text) { return cli({"search", text}); }

private slots:
    void initTestCase() { QVERIFY(site_.start()); }

    void searchPageIsTitledByItsQuery_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("words") << "river walk";
        // These characters must be escaped in the HTML and come back exactly once unescaped; the
        // title is compared with the raw query.
        QTest::newRow("markup characters") << "Tom & \"Jerry\" <live>";
        QTest::newRow("non-ASCII") << QString::fromUtf8("caf\xC3\xA9 m\xC3\xBCsli");
    }

    void searchPageIsTitledByItsQuery() {
        QFETCH(QString, query);
        const QJsonObject page = search(query);
        QCOMPARE(page["page_title"].toString(), query + " - YouTube");
        const QStringList titles = Strings(page["items"].toArray(), "title");
        QCOMPARE(titles.size(), 20);
        // A set drops duplicates, so a size of 20 means that no two titles on the page agree.
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 20);
    }

    void searchesAndPagesShowDifferentVideos() {
        const QJsonObject first = search("river walk");
        const QJsonObject other = search("chess endgame");
        const QStringList codes = Strings(first["items"].toArray(), "code");
        QVERIFY(codes != Strings(other["items"].toArray(), "code"));
        // Asking the same query again must give the same codes in the same order. Without this,
        // the difference checked above could come from chance and not from the query.
        QCOMPARE(Strings(search("river walk")["items"].toArray(), "code"), codes);

        const QJsonArray buttons = first["buttons"].toArray();
        // The second button is read next, so the list must hold at least two.
        QVERIFY(buttons.size() >= 2);
        QCOMPARE(buttons[1].toObject()["caption"].toString(), QString("2"));
        const QJsonObject second = cli(
            {"listing", site_.origin() + "/results?" + buttons[1].toObject()["query"].toString()});
        QCOMPARE(second["page_title"].toString(), QString("river walk (page 2) - YouTube"));
        QVERIFY(Strings(second["items"].toArray(), "code") != codes);
    }

    // The site answers for the suggestion service too: titles that hold the text typed.
    void suggestsItsTitles() {
        const auto run = site_.cli({"suggest", "Cooking"});
        QCOMPARE(run.exit_code, 0);
        const QJsonArray texts = QJsonDocument::fromJson(run.out).array();
        QVERIFY(!texts.isEmpty() && texts.size() <= 10);
        // The comparison is case-sensitive: "Cooking" is typed, yet each suggestion must hold
        // "cooking" in small letters.
        for (const QJsonValue& text : texts)
            QVERIFY2(text.toString().contains("cooking"), qPrintable(text.toString()));
    }

    // A listing's title of a video is the title of its watch page, and no two agree.
    void everyVideoHasItsOwnTitle() {
        const QJsonArray items = search("woodwork")["items"].toArray();
        // The loop below reads the first eight rows and fetches a watch page for each video among
        // them, so fewer rows would leave it reading past the end.
        QVERIFY(items.size() >= 8);
        QSet<QString> seen;
        for (int i = 0; i < 8; ++i) {
            const QJsonObject item = items[i].toObject();
            // A playlist row carries the playlist's title, which need not be that of the video its
            // code opens.
            if (item["is_playlist"].toBool())
                continue;
            const QString title = item["title"].toString();
            const QJsonObject watch = cli({"watch", item["code"].toString()});
            QCOMPARE(watch["video_title"].toString(), title);
            QCOMPARE(watch["page_title"].toString(), title + " - YouTube");
            QVERIFY(!seen.contains(title));
            seen.insert(title);
        }
    }

    // A video is listed as a video, also when it belongs to the playlist; the playlist itself
    // is one row of the first page, with its size.
    void onlyThePlaylistIsListedAsOne_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("playlists");
        // The test joins code and size with a space, so this is the code "demo0000006&list=PLdemo"
        // followed by "8 videos".
        const QStringList first{"demo0000006&list=PLdemo 8 videos"};
        QTest::newRow("search") << "/results?q=chess%20endgame" << first;
        QTest::newRow("other search") << "/results?q=woodwork" << first;
        QTest::newRow("second page") << "/results?q=chess%20endgame&page=2" << QStringList();
        QTest::newRow("channel") << "/user/demo6" << QStringList();
    }

    void onlyThePlaylistIsListedAsOne() {
        QFETCH(QString, address);
        QFETCH(QStringList, playlists);
        const QJsonArray items = cli({"listing", site_.origin() + address})["items"].toArray();
        // Two rows expect no playlist at all, and a page that failed to load would satisfy them.
        // This check rules that out.
        QVERIFY(!items.isEmpty());
        QStringList listed;
        for (const auto& item : items)
            if (item.toObject()["is_playlist"].toBool())
                listed << item.toObject()["code"].toString() + " " +
                              item.toObject()["video_count"].toString();
        // Comparing whole lists also catches a playlist that is listed twice.
        QCOMPARE(listed, playlists);
    }

    void playlistEntriesHaveTheirTitles() {
        const QJsonObject watch = cli({"watch", "demo0000006&list=PLdemo"});
        const QJsonArray playlist = watch["playlist"].toArray();
        // With a single entry, the check for distinct titles would prove nothing.
        QVERIFY(playlist.size() > 1);
        QCOMPARE(watch["playlist_title"].toString(), QString("Demo playlist"));
        const QStringList titles = Strings(playlist, "title");
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
        QVERIFY(titles.contains(watch["video_title"].toString()));
    }

    // The site's listings link their uploaders as /user/demo0 ... /user/demo7.
    void channelPagesAreTitledByTheirChannel() {
        QSet<QString> seen;
        for (int c = 0; c < 8; ++c) {
            const QJsonObject page =
                cli({"listing", site_.origin() + "/user/demo" + QString::number(c)});
            QString channel = page["page_title"].toString();
            QVERIFY(channel.endsWith(" Channel - YouTube"));
            // The suffix has 10 characters, so "X Channel - YouTube" becomes "X Channel", the form
            // in which the rows name their uploader.
            channel.chop(QString(" - YouTube").size());
            const QStringList uploaders = Strings(page["items"].toArray(), "uploader");
            QVERIFY(!uploaders.isEmpty());
            // The count equals the size only if every row names this channel. The check before it
            // keeps an empty page from passing as 0 equal to 0.
            QCOMPARE(uploaders.count(channel), uploaders.size());
            QVERIFY(!seen.contains(channel));
            seen.insert(channel);
        }
    }
};

// This main creates a QCoreApplication, so the tests run without a display. The .moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDemoSite)
#include "test_demo_site.moc"
