// Today's site end to end, through the real windows: a search, a channel, a playlist and a
// watch page served the way the site serves them now (answers captured in 2026, see
// fixtures/modern/MANIFEST.md), the next page by POST, Back, Forward, Refresh, bookmarks,
// history and a restart that restores the tabs.

#include "app/app_windows.h"
#include "gui/buttontablist.h"
#include "gui/thumb_box.h"
#include "model/caption.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/list_rows.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

using namespace kivo;

namespace {

// These targets are both the keys the local site serves and the keys its request counts are read
// by, so they have to match the requested addresses exactly, down to the %20.
const QString kSearchTarget = "/results?q=cirque%20du%20soleil";
const QString kChannelTarget = "/@creativecommons/videos";
const QString kPlaylistTarget = "/playlist?list=PLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr";
// What follows "v=" in the address: the video id, then the mix it was opened from.
const QString kMixCode = "FAqYW76GLPA&list=RDFAqYW76GLPA";
const QString kSearchApi = "/youtubei/v1/search?prettyPrint=false";
const QString kBrowseApi = "/youtubei/v1/browse?prettyPrint=false";
// What the captured page's own ytcfg names as its client.
const QString kPageClientVersion = "2.20260123.01.00";

// A fixture that is missing or empty aborts the whole run through qFatal, so no test goes on with
// an empty page and fails for a misleading reason.
QByteArray Fixture(const QString& name) {
    const QByteArray bytes = test::ReadBytes(KIVO_TEST_DIR "/fixtures/modern/" + name);
    if (bytes.isEmpty())
        qFatal("cannot read fixture %s", qPrintable(name));
    return bytes;
}

// Pictures point at the site's picture host; here the fixture site serves them.
QByteArray OnSite(QByteArray json, const QString& origin) {
    // Taken by value because replace() edits in place. The origin has no slash at its end, so one
    // is added: a picture path /vi/x/hq.jpg stays the same under the local site.
    return json.replace("https://i.ytimg.com/", origin.toUtf8() + "/");
}

// A whole HTML page of today around data: the captured page with its ytInitialData replaced,
// so the wrapper, its ytcfg (the client a next page is asked with) and the script around the
// data are the site's own.
QByteArray HtmlPage(const QByteArray& data, const QByteArray& title) {
    QByteArray page = Fixture("results-empty-query-2026-01.html");
    const QByteArray marker = "var ytInitialData = ";
    // The data runs from just after the marker to the first ";</script>" behind it. The title is
    // inserted last, because an insertion further up would shift these two positions.
    const qsizetype start = page.indexOf(marker) + marker.size();
    const qsizetype end = page.indexOf(";</script>", start);
    page.replace(start, end - start, data);
    page.replace("<head>", "<head><title>" + title + "</title>");
    return page;
}

// The token that ends the page's own list: the first in the file (later ones belong to the
// sort buttons of a channel's grid).
QString FirstToken(const QByteArray& json) {
    const qsizetype at = json.indexOf("\"continuationCommand\"");
    // The 9 is the length of the searched text, quotes and colon included, so start is the first
    // character of the token. For "token":"abc" the result is abc.
    const qsizetype start = json.indexOf("\"token\":\"", at) + 9;
    return QString::fromUtf8(json.mid(start, json.indexOf('"', start) - start));
}

// A further page of a search, as the search endpoint answers it: two rows.
QByteArray SearchMoreAnswer(const QString& origin) {
    // The title comes in two runs, "More " and the id, so the reader has to join them to get "More
    // nextpage002". The picture address lies under /vi/, which the site answers for any path.
    QJsonArray rows;
    for (const char* id : {"nextpage001", "nextpage002"}) {
        const QString code = QString::fromLatin1(id);
        rows.append(QJsonObject{
            {"videoRenderer",
             QJsonObject{
                 {"videoId", code},
                 {"title", QJsonObject{{"runs", QJsonArray{QJsonObject{{"text", "More "}},
                                                           QJsonObject{{"text", code}}}}}},
                 {"ownerText", QJsonObject{{"runs", QJsonArray{QJsonObject{{"text", "Owner"}}}}}},
                 {"lengthText", QJsonObject{{"simpleText", "1:00"}}},
                 {"thumbnail",
                  QJsonObject{{"thumbnails",
                               QJsonArray{QJsonObject{{"url", origin + "/vi/" + code + "/hq.jpg"},
                                                      {"width", 360},
                                                      {"height", 202}}}}}},
             }}});
    }
    QJsonObject section{{"itemSectionRenderer", QJsonObject{{"contents", rows}}}};
    QJsonObject append{{"continuationItems", QJsonArray{section}}};
    QJsonObject command{{"appendContinuationItemsAction", append}};
    return QJsonDocument(QJsonObject{{"onResponseReceivedCommands", QJsonArray{command}}})
        .toJson(QJsonDocument::Compact);
}

// Buttons that are hidden are skipped, so the result is what the user sees, in pager order. The
// page being shown has no button: on the second of two chunks this gives "<", "1", ">".
QStringList Captions(const std::array<QPushButton*, 8>& pager) {
    QStringList shown;
    for (QPushButton* b : pager)
        if (b->isVisible())
            shown << b->text();
    return shown;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// One set of windows serves the whole run, unlike a fixture rebuilt for each test. The tests build
// on each other in the order written: the first three leave their tabs open, and the restart test
// closes the program and expects those same tabs back. Request counts also add up over the run, so
// a test that is moved or added can change the numbers the others expect.
class TestModernSite : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    // Lives for the whole run, so the check for no messages at the end covers the earlier tests
    // too.
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;
    // Read from the captured answers in initTestCase(); a request for a further page has to carry
    // the matching one.
    QString searchToken;
    QString channelToken;

    TForm1& main() { return app->form1; }
    const TAB& rec(int tab) { return main().model().tab(static_cast<std::size_t>(tab)); }

    // Used for the first start and for the restart. It waits until the window is exposed and
    // active, since the tests type into its fields.
    void startApp() {
        app = std::make_unique<AppWindows>([] {});
        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }

    // The tab's newest load has been taken over and shown.
    bool waitLoaded(int tab, int history_size) {
        // The done and captioned flags may still be set from the page before, so the history
        // length tells the new load apart: after the first ">" it has to be 2. The tabs are read
        // anew in each round, and a tab that does not exist yet counts as not loaded.
        return QTest::qWaitFor(
            [&] {
                const auto& r = main().model().tabs();
                return tab < int(r.size()) && r[tab].done && r[tab].captioned &&
                       int(r[tab].history.size()) == history_size;
            },
            15000);
    }
    // For Back, Forward and Refresh, which leave the history length as it is. It relies on the
    // click having reset a flag already; otherwise it would return at once with the old page.
    bool waitReloaded(int tab) {
        return QTest::qWaitFor([&] { return rec(tab).done && rec(tab).captioned; }, 15000);
    }

    // Types the address into the link window and confirms with Return, then gives the tab that is
    // current afterwards, which the callers treat as the link's own.
    int openLink(const QString& text) {
        QTest::mouseClick(main().Button27, Qt::LeftButton);
        auto* edit = app->form8().findChild<QLineEdit*>("Edit1");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        return main().CurrentTab();
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickPager(const QString& caption) {
        // Returns right after the first match, because the click may change the captions the loop
        // is reading. QFAIL leaves just this helper, so a calling test continues, marked as
        // failed.
        for (QPushButton* b : main().pager) {
            if (b->isVisible() && b->text() == caption) {
                click(b);
                return;
            }
        }
        QFAIL(qPrintable("no pager button " + caption));
    }

    // Every shown row has its picture.
    bool picturesShown(int rows) {
        return QTest::qWaitFor([&] {
            for (int i = 0; i < rows; ++i)
                if (!main().infoimg[i]->isVisible() || main().infoimg[i]->pixmap().isNull())
                    return false;
            return true;
        });
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        // Written before startApp(), because the windows read their settings while they are being
        // built.
        QVERIFY(env->WriteConfigFile());

        const QString origin = site.origin();
        const QByteArray search = OnSite(Fixture("search-api-cirque-2026-01.json"), origin);
        const QByteArray channel =
            OnSite(Fixture("browse-api-channel-videos-2026-05.json"), origin);
        const QByteArray channelMore =
            OnSite(Fixture("browse-api-channel-videos-continuation-2026-05.json"), origin);
        // Taken from the same captures that are served below, so the token the program posts can
        // be compared with the one its page contained.
        searchToken = FirstToken(search);
        channelToken = FirstToken(channel);
        QVERIFY(!searchToken.isEmpty() && !channelToken.isEmpty());

        site.setBody(kSearchTarget, HtmlPage(search, "cirque du soleil - YouTube"));
        site.setBody(kChannelTarget, HtmlPage(channel, "Creative Commons - YouTube"));
        site.setBody(kPlaylistTarget,
                     HtmlPage(OnSite(Fixture("browse-api-playlist-2026-01.json"), origin),
                              "A playlist - YouTube"));
        site.setBody("/watch?v=" + kMixCode,
                     HtmlPage(OnSite(Fixture("next-api-watch-in-mix-2026-01.json"), origin),
                              "A mix - YouTube"));
        // The answer is registered under the token as well as the target, which ties it to the
        // page that the request continues.
        site.setPostAnswer(kSearchApi, searchToken, SearchMoreAnswer(origin));
        site.setPostAnswer(kBrowseApi, channelToken, channelMore);
        // One image answers any address below /vi/, so no captured row needs a picture of its own.
        site.setPrefixBody("/vi/", test::ReadBytes(KIVO_TEST_DIR "/fixtures/site/thumb.png"));

        dialogs = std::make_unique<test::FakeDialogs>();
        startApp();
    }

    void cleanupTestCase() { app.reset(); }

    void searchNextPageByPostThenBackForwardRefresh() {
        QTest::mouseClick(main().newbtn, Qt::LeftButton);
        const int t = main().CurrentTab();
        QTest::keyClicks(main().search, "cirque du soleil");
        QTest::keyClick(main().search, Qt::Key_Return);
        QVERIFY(waitLoaded(t, 1));
        QVERIFY(!rec(t).failed);
        QCOMPARE(rec(t).items.size(), std::size_t(20));
        QCOMPARE(Q(rec(t).items[0].code), QString("o8Yc-v_2k-8"));
        QCOMPARE(main().tabs().caption(t), Q(TabCaption("cirque du soleil - YouTube")));
        QCOMPARE(Captions(main().pager), QStringList{">"});
        QVERIFY(picturesShown(main().view().page_rows));
        // Read after the pictures are shown, so no request of the first page is still to come and
        // the later difference is exact.
        const int pictures = site.totalRequests();

        // ">" asks the search endpoint for the next page with the page's own client.
        clickPager(">");
        QVERIFY(waitLoaded(t, 2));
        QCOMPARE(site.requestCount(kSearchApi), 1);
        const QByteArray posted = site.lastPosted(kSearchApi);
        // The body must carry the token of the shown page and the client version from that page's
        // ytcfg; the version is expected in a header too.
        QVERIFY(posted.contains(searchToken.toUtf8()));
        QVERIFY(posted.contains("\"clientVersion\":\"" + kPageClientVersion.toUtf8() + "\""));
        QCOMPARE(site.lastHeader(kSearchApi, "X-YouTube-Client-Version"), kPageClientVersion);
        QCOMPARE(site.lastHeader(kSearchApi, "Content-Type"), QString("application/json"));
        QCOMPARE(site.lastHeader(kSearchApi, "Cookie"), QString("SOCS=CAE="));
        QVERIFY(!rec(t).failed);
        QCOMPARE(rec(t).items.size(), std::size_t(2));
        QCOMPARE(Q(rec(t).items[1].title), QString("More nextpage002"));
        // The further page gets an address of its own with the continuation in the query, although
        // it is fetched by POST. History, bookmarks and the session can keep it like any other
        // address.
        const QString next = Q(rec(t).list_url);
        QVERIFY(next.startsWith(site.origin() + "/youtubei/v1/search?continuation="));
        QCOMPARE(main().Edit2->text(), next);
        QCOMPARE(main().search->text(), QString("cirque du soleil"));
        QVERIFY(picturesShown(2));
        QCOMPARE(site.totalRequests(), pictures + 3); // the POST and two pictures

        // Back and Forward come from the cache; Refresh asks again.
        click(main().Button12);
        QVERIFY(waitReloaded(t));
        QCOMPARE(rec(t).items.size(), std::size_t(20));
        QCOMPARE(rec(t).hist_pos, 0);
        // Still the one request of the first load, so Back did not ask the site again. Forward is
        // checked the same way against the POST count, and Refresh then raises that count to 2.
        QCOMPARE(site.requestCount(kSearchTarget), 1);
        click(main().Button13);
        QVERIFY(waitReloaded(t));
        QCOMPARE(rec(t).items.size(), std::size_t(2));
        QCOMPARE(site.requestCount(kSearchApi), 1);
        click(main().Button14);
        QVERIFY(waitReloaded(t));
        QCOMPARE(rec(t).items.size(), std::size_t(2));
        QCOMPARE(site.requestCount(kSearchApi), 2);

        // Both pages are in the global history, the newest first.
        const QStringList history =
            test::RowsWithoutTimes(app->form10().findChild<QListWidget*>("ListBox1"));
        QVERIFY(history.size() >= 2);
        QCOMPARE(history[0], QString("[S] cirque du soleil - YouTube (more)"));
        QCOMPARE(history[1], QString("[S] cirque du soleil - YouTube"));
    }

    // A channel's 30 rows in two chunks of one request, then its continuation by POST.
    void channelChunksThenContinuation() {
        const int t = openLink("https://www.youtube.com/@creativecommons");
        // A bare channel address is turned into its videos page, and the host into the local
        // site's, before the load has finished.
        QCOMPARE(Q(rec(t).list_url), site.url(kChannelTarget));
        QVERIFY(waitLoaded(t, 1));
        QCOMPARE(rec(t).items.size(), std::size_t(20));
        QCOMPARE(Captions(main().pager), (QStringList{"2", ">"}));
        QCOMPARE(Q(rec(t).items[0].uploader), QString("Creative Commons"));

        clickPager(">");
        QVERIFY(waitLoaded(t, 2));
        // The page holds 30 rows: 20 were shown first and these are the remaining 10. The
        // "#rows=20" in the address says where the chunk begins, and the request count of 1 shows
        // that the page was not fetched again.
        QCOMPARE(rec(t).items.size(), std::size_t(10));
        QCOMPARE(Captions(main().pager), (QStringList{"<", "1", ">"}));
        QCOMPARE(Q(rec(t).list_url), site.url(kChannelTarget) + "#rows=20");
        QCOMPARE(site.requestCount(kChannelTarget), 1);

        // The second chunk used up the rows at hand, so this click has to post the token. It is
        // the third page of the tab, hence the history length of 3.
        clickPager(">");
        QVERIFY(waitLoaded(t, 3));
        QCOMPARE(site.requestCount(kBrowseApi), 1);
        QVERIFY(site.lastPosted(kBrowseApi).contains(channelToken.toUtf8()));
        QVERIFY(!rec(t).failed);
        QCOMPARE(rec(t).items.size(), std::size_t(20));
        QVERIFY(Q(rec(t).list_url).startsWith(site.origin() + "/youtubei/v1/browse?"));

        // A bookmark keeps the further page's address on one line of its file.
        click(main().Button15);
        const QStringList marks = test::Rows(app->form4().findChild<QListWidget*>("ListBox1"));
        QVERIFY(!marks.isEmpty());
        const auto file = ReadWholeFile(ConfigDir() + "bookmarks");
        QVERIFY(file.has_value());
        const std::vector<std::string> lines = SplitLines(*file);
        // Compares whole lines, so an address that was split, shortened or joined with other text
        // would not be found.
        QVERIFY(std::find(lines.begin(), lines.end(), rec(t).list_url) != lines.end());
    }

    void playlistAndMixWatchPage() {
        // The mobile host here and the music host below must both lead to the local site, which
        // serves just the path and query.
        const int p = openLink("https://m.youtube.com" + kPlaylistTarget);
        QVERIFY(waitLoaded(p, 1));
        QCOMPARE(rec(p).items.size(), std::size_t(20));
        QCOMPARE(Captions(main().pager), (QStringList{"2", "3", "4", "5", ">"}));
        QVERIFY(rec(p).items[0].is_playlist == false);
        QVERIFY(picturesShown(main().view().page_rows));

        const int w = openLink("https://music.youtube.com/watch?v=" + kMixCode);
        QVERIFY(waitLoaded(w, 1));
        QVERIFY(!rec(w).failed);
        QVERIFY(rec(w).is_video && rec(w).in_playlist);
        QCOMPARE(rec(w).playlist.size(), std::size_t(25));
        // The entry at playlist_pos has to be the opened video. VideoId() reduces the entry's code
        // to the id, so a list part in it does not disturb the comparison.
        QCOMPARE(Q(VideoId(rec(w).playlist[rec(w).playlist_pos].code)), QString("FAqYW76GLPA"));
        QVERIFY(!rec(w).video_title.empty());
        QCOMPARE(main().Edit1->text(), Q(rec(w).video_title));
        QVERIFY(!rec(w).items.empty());
        QVERIFY(main().Button20->isVisible());
        // The page may have fewer related videos than the window has rows, so the smaller number
        // is checked.
        QVERIFY(picturesShown(std::min<int>(main().view().page_rows, int(rec(w).items.size()))));
    }

    // Closing writes every page of today into the session; a new start restores them, the
    // further pages from the cache without asking again.
    void restartRestoresTodaysPages() {
        // Collected while the model still exists, since app.reset() destroys it. A watch page is
        // identified by its video code, the other pages by their list address.
        std::vector<std::string> addresses;
        for (const TAB& t : main().model().tabs())
            addresses.push_back(t.is_video ? t.video_code : t.list_url);
        const int posts = site.requestCount(kSearchApi) + site.requestCount(kBrowseApi);
        // FormClose() writes the session, so it has to run before the windows are destroyed and
        // before startApp() reads the tabs back.
        main().FormClose();
        app.reset();

        startApp();
        const int count = main().tabs().count();
        QCOMPARE(count, int(addresses.size()));
        for (int i = 0; i < count; ++i) {
            QVERIFY(waitReloaded(i));
            QVERIFY2(!rec(i).failed, addresses[i].c_str());
            // Compared by position: the tabs have to return in their old order, each with its own
            // address.
            QCOMPARE(rec(i).is_video ? rec(i).video_code : rec(i).list_url, addresses[i]);
            QVERIFY(!rec(i).items.empty());
        }
        // The search and channel tabs were left on further pages, so an unchanged POST count shows
        // that these came from the cache.
        QCOMPARE(site.requestCount(kSearchApi) + site.requestCount(kBrowseApi), posts);
        // Tab 0 is the search of the first test; its typed text has to survive although the tab's
        // address holds just the continuation.
        QCOMPARE(rec(0).search_text, std::string("cirque du soleil"));
        QVERIFY(dialogs->messages.isEmpty());
    }
};

// As the class is defined in a .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(TestModernSite)
#include "test_modern_site.moc"
