// Subscriptions in the program as a user meets them: import, find, unsubscribe and export in
// the Subscriptions window; Subscribe on a channel page and in a row's menu; the feed as a tab
// with its new and seen marks; and a refresh of kivo-cli at the same time as the window's.

#include "app/app_windows.h"
#include "model/feed_address.h"
#include "model/site.h"
#include "model/subscriptions.h"
#include "scrape/feed_store.h"
#include "scrape/feed_update.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/test_files.h"
#include "support/view_pages.h"

#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace kivo;

namespace {

// Repeats one letter 22 times after "UC", so Id('A') and Id('B') differ in every character behind
// the prefix. The feeds, the followed list and the expected values all derive their ids from it,
// which keeps them in step.
std::string Id(char c) {
    return "UC" + std::string(22, c);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Builds an Atom feed in memory whose video ids are the prefix plus an index: "fa" and 3 give fa0,
// fa1 and fa2. The text goes into the XML as it is, so a prefix with markup characters would break
// the document.
QByteArray Feed(const std::string& id, const QString& prefix, int count) {
    // Counted back from the clock, so the entries have the same ages on every run: index 0 is ten
    // minutes old, index 2 twelve.
    const qint64 newest = QDateTime::currentSecsSinceEpoch() - 600;
    QByteArray xml = "<feed xmlns:yt=\"http://www.youtube.com/xml/schemas/2015\""
                     " xmlns=\"http://www.w3.org/2005/Atom\"><yt:channelId>" +
                     QByteArray::fromStdString(id) + "</yt:channelId><title>Channel " +
                     prefix.toUtf8() + "</title>";
    for (int i = 0; i < count; ++i)
        xml +=
            "<entry><yt:videoId>" + (prefix + QString::number(i)).toUtf8() +
            "</yt:videoId><title>Clip " + QByteArray::number(i) + "</title><published>" +
            QDateTime::fromSecsSinceEpoch(newest - i * 60, Qt::UTC).toString(Qt::ISODate).toUtf8() +
            "</published></entry>";
    return xml + "</feed>";
}

} // namespace

// Drives real windows against a local fixture site. The site, its feeds and the environment last
// for the whole class, while init builds new windows and cleanup destroys them and deletes the
// files they saved, so a test starts with nobody followed. A test clicks buttons by object name,
// waits until the subscriptions model has no running jobs, and then compares the window, the model
// and what a separate reader finds on disk.
class TestSubscriptionsFlow : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    // Holds a pointer to the site, so it is declared after it: members are destroyed in reverse
    // order, and the environment goes first.
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;
    // Shared by the whole class and not emptied by cleanup, so file names in it must not clash
    // between tests.
    QTemporaryDir files;

    SubscriptionsModel& subs() { return app->form1.subscriptions(); }
    QByteArray Captured(const char* name) const { return test::LocalCapture(name, site.origin()); }
    // Looked up anew on each call because the windows are rebuilt for each test; a kept pointer
    // would dangle after cleanup.
    QTreeWidget* list() { return app->form13().findChild<QTreeWidget*>("SubsList"); }
    // A missing or disabled button is reported by its name and not clicked. QVERIFY2 returns from
    // this helper alone, so the calling test carries on to its own checks.
    void click(const char* name) {
        auto* b = app->form13().findChild<QPushButton*>(name);
        QVERIFY2(b && b->isEnabled(), name);
        b->click();
    }
    // Turns the event loop until no job runs, and gives false after 20 seconds. With no job
    // started yet it is true at once, so call it after the action that starts the work.
    bool idle() {
        return QTest::qWaitFor([&] { return subs().RunningJobs() == 0; }, 20000);
    }
    // Writes the channels to the saved list in a single edit, then has the window's model load
    // what was written.
    void follow(const std::vector<Subscription>& channels) {
        QVERIFY(EditSubscriptions([&](Subscriptions& s) {
                    for (const Subscription& c : s.list())
                        s.Remove(c.id);
                    for (const Subscription& c : channels)
                        s.Add(c);
                    return true;
                }).write.written);
        subs().Load();
    }
    // The index is checked before the record is read, as the tab may not exist yet. A finished
    // page of the previous address also counts as done, so callers that change a tab's address
    // wait for the new one first.
    bool loaded(int t) {
        return QTest::qWaitFor(
            [&] { return t < app->form1.model().count() && app->form1.model().tab(t).done; },
            10000);
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        QVERIFY(env->WriteConfigFile());
        // Three, two and one videos: following A and B gives the 5 expected in the feed test, and
        // all three channels give the 6 in the last test.
        for (const auto& [c, prefix, count] :
             {std::tuple{'A', "fa", 3}, std::tuple{'B', "fb", 2}, std::tuple{'C', "fc", 1}})
            site.setBody(Q("/feeds/videos.xml?channel_id=" + Id(c)), Feed(Id(c), prefix, count));
    }

    void init() {
        dialogs = std::make_unique<test::FakeDialogs>();
        app = std::make_unique<AppWindows>([] {});
        app->form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app->form1));
        // Jobs begun by opening the windows must end here, or a test's own wait and counts would
        // include them.
        QVERIFY(idle());
    }

    void cleanup() {
        // The windows go before the dialogs and before the files, so that nothing written while
        // they close is left for the next test.
        app.reset();
        dialogs.reset();
        QFile::remove(ConfigDir() + "session");
        QFile::remove(ConfigDir() + "subscriptions");
        // SQLite in WAL mode keeps recent writes and their index in these side files; removing
        // just the database would leave part of the last test's data behind.
        for (const char* side : {"", "-wal", "-shm"})
            QFile::remove(ConfigDir() + "feed.sqlite" + side);
    }

    // Import of a Takeout list, a find, two channels dropped at once, and both exports.
    void windowImportsFindsDropsAndExports() {
        const QString csv = files.filePath("subscriptions.csv");
        QVERIFY(test::WriteBytes(
            csv, QByteArray("Channel Id,Channel Url,Channel Title\n") +
                     Q(Id('A') + ",http://www.youtube.com/channel/" + Id('A') + ",Alpha\n" +
                       Id('B') + ",http://www.youtube.com/channel/" + Id('B') + ",Beta\n" +
                       Id('C') + ",http://www.youtube.com/channel/" + Id('C') + ",Gamma\n")
                         .toUtf8()));
        // Stays set, so the second import below reads the same file and meets ids that are already
        // followed.
        dialogs->openAnswer = csv;
        app->ShowWindow(app->form13());
        click("SubsImport");
        QCOMPARE(app->form13().Status(), QString("Imported 3 of 3 channels."));
        QCOMPARE(list()->topLevelItemCount(), 3);
        // Twice adds nothing twice.
        click("SubsImport");
        QCOMPARE(app->form13().Status(), QString("Imported 0 of 3 channels."));

        auto* find = app->form13().findChild<QLineEdit*>("SubsFind");
        QVERIFY(!find->isClearButtonEnabled()); // its picture waits for the first text
        // Matches inside "Beta" whatever the case; "Alpha" and "Gamma" do not contain it.
        find->setText("ETA");
        QVERIFY(find->isClearButtonEnabled());
        QCOMPARE(list()->topLevelItemCount(), 1);
        QCOMPARE(list()->topLevelItem(0)->text(0), QString("Beta"));
        // Brings back the three rows, which the row numbers 0 and 2 below rely on.
        find->clear();

        list()->topLevelItem(0)->setSelected(true); // Alpha
        list()->topLevelItem(2)->setSelected(true); // Gamma
        click("SubsRemove");
        QCOMPARE(dialogs->confirmations.last(), QString("Unsubscribe|Stop following 2 channels?"));
        QCOMPARE(list()->topLevelItemCount(), 1);
        // A second object reads the file, so the removal is proved on disk and not just in the
        // window.
        Subscriptions saved;
        QCOMPARE(saved.Load(), PageListLoad::Loaded);
        QCOMPARE(int(saved.list().size()), 1);
        QCOMPARE(saved.list()[0].id, Id('B'));

        // The ending of the chosen name picks the format. One comparison serves both: the OPML
        // file must begin with an XML declaration and the JSON file must not.
        for (const char* name : {"out.opml", "out.json"}) {
            dialogs->saveAnswer = files.filePath(name);
            click("SubsExport");
            const QByteArray written = test::ReadBytes(dialogs->saveAnswer);
            QVERIFY2(written.contains(Q(Id('B')).toUtf8()), name);
            QCOMPARE(written.startsWith("<?xml"), QString(name).endsWith(".opml"));
        }
    }

    // A refresh from the window counts the new videos on the button; the feed opens as a tab
    // whose first page clears the count, and the switch hides what was watched.
    void feedTabWithMarks() {
        follow({{Id('A'), "Alpha", {}, 0, 0, {}}, {Id('B'), "Beta", {}, 0, 0, {}}});
        app->ShowWindow(app->form13());
        click("SubsRefresh");
        QVERIFY(idle());
        QCOMPARE(app->form13().Status(), QString("Refreshed 2 of 2 channels, 5 new videos."));
        QCOMPARE(app->form1.Button34->text(), QString("Sub 5"));

        click("SubsFeed");
        TabModel& model = app->form1.model();
        // The feed opens as the current tab, so the index is read after the click.
        const int t = model.current();
        QVERIFY(loaded(t));
        QCOMPARE(Q(model.tab(t).list_url), QString("kivo:feed"));
        QCOMPARE(model.tab(t).item_count, 5);
        QCOMPARE(Q(model.tab(t).items[0].code), QString("fa0"));
        // The row still says it is new although opening the feed clears the button's count: the
        // mark belongs to the page as it was read.
        QVERIFY(Q(model.tab(t).items[0].meta_age).startsWith("New, "));
        QVERIFY(idle());
        QCOMPARE(app->form1.Button34->text(), QString("Sub"));
        QVERIFY(app->form1.Button37->isVisible());
        QVERIFY(!app->form1.Button35->isVisible());

        // One of the five videos is now seen, which leaves 4 rows once the switch hides it.
        subs().MarkWatched("fa0");
        QVERIFY(idle());
        app->form1.Button37->click();
        // The tab is still done from the page before, so its address must change before loaded()
        // means anything.
        QVERIFY(QTest::qWaitFor([&] { return model.tab(t).list_url == "kivo:feed?hide=seen"; }));
        QVERIFY(loaded(t));
        QCOMPARE(model.tab(t).item_count, 4);
        QTRY_COMPARE(app->form1.Button37->text(), QString("Show seen"));
        // Back returns to every row: the switch is part of the address.
        QVERIFY(app->form1.Button12->isEnabled());
        bool in_session = false;
        for (const SessionTab& s : model.SessionTabs())
            in_session = in_session || s.address == "kivo:feed?hide=seen";
        QVERIFY(in_session);
    }

    // Subscribe on a channel page resolves the channel from its page; the button then offers
    // Unsubscribe. A channel row's menu offers the same.
    void subscribeFromPageAndRow() {
        const QByteArray home = Captured("browse-api-channel-home-2026-01.json");
        const std::string kurz = "UCsXVk37bltHxD1rDPwtNM8Q";
        // Two pages take part: the listing fills the tab, and the channel's home page supplies the
        // name that Subscribe stores. The two titles differ, so the name check below shows which
        // one was used.
        site.setBody(Q("/channel/" + kurz + "/videos"),
                     test::ListingPage({"Kurzgesagt - YouTube", "kz", 2, {}, {}}, site.origin()));
        site.setBody(Q("/channel/" + kurz), home);
        TabModel& model = app->form1.model();
        const int t = model.NewTab(true, true);
        model.StartSearchLoad(site.origin().toStdString() + "/channel/" + kurz + "/videos", t);
        QVERIFY(loaded(t));
        QPushButton* subscribe = app->form1.Button35;
        QCOMPARE(Q(model.tab(t).channel_url), site.origin() + Q("/channel/" + kurz));
        QTRY_VERIFY(subscribe->isVisible());
        QCOMPARE(subscribe->text(), QString("Subscribe"));
        subscribe->click();
        QVERIFY(idle());
        QVERIFY(subs().Followed(model.tab(t).channel_url));
        QCOMPARE(Q(subs().list().at(0).name), QString("Kurzgesagt – In a Nutshell"));
        QCOMPARE(subscribe->text(), QString("Unsubscribe"));
        // Needs no wait, unlike Subscribe: leaving a channel looks nothing up, and the list is
        // empty when the click returns.
        subscribe->click();
        QVERIFY(subs().list().empty());
        QCOMPARE(subscribe->text(), QString("Subscribe"));

        // A watch page's uploader, the same channel.
        site.setBody("/watch?v=xaQJbozY_Is",
                     Captured("next-api-watch-with-comments-token-2026-01.json"));
        model.StartVideoLoad("xaQJbozY_Is", t);
        // Both flags are needed, since the listing shown before was done as well.
        QVERIFY(QTest::qWaitFor([&] { return model.tab(t).is_video && model.tab(t).done; }));
        QPushButton* uploader = app->form1.Button36;
        QTRY_VERIFY(uploader->isVisible());
        QVERIFY(!subscribe->isVisible());
        uploader->click();
        QVERIFY(idle());
        QCOMPARE(Q(subs().list().at(0).id), Q(kurz));
        QCOMPARE(uploader->text(), QString("Unsubscribe"));
        uploader->click();
        QVERIFY(subs().list().empty());

        site.setBody("/results?q=bbc", Captured("search-api-channels-filter-2026-01.json"));
        model.Search(t, "bbc");
        QVERIFY(QTest::qWaitFor(
            [&] { return model.tab(t).list_url.find("bbc") != std::string::npos; }));
        QVERIFY(loaded(t));
        QVERIFY(model.tab(t).item_count > 0);
        QCOMPARE(int(model.tab(t).items[0].kind), int(ItemKind::Channel));
        app->form1.ShowItemMenu(0, QPoint(10, 10));
        auto* menu = app->form1.findChild<QMenu*>("ItemMenu");
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        // A channel row has no video to play or download.
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts.last().startsWith("Subscribe to "), qPrintable(texts.join('|')));
        // Serves the channel's home page under the last part of the row's address, which must be
        // in place before the entry is triggered and looks the channel up.
        site.setBody(Q("/" + model.tab(t).items[0].channel_url.substr(
                                 model.tab(t).items[0].channel_url.rfind('/') + 1)),
                     home);
        menu->actions().last()->trigger();
        QVERIFY(idle());
        QCOMPARE(int(subs().list().size()), 1);
        menu->close();
        // Deleted at once, because the next search for "ItemMenu" by name could otherwise find
        // this closed menu.
        delete menu;

        // A video row's menu leads to its channel as well.
        site.setBody("/results?q=cirque", Captured("search-api-cirque-2026-01.json"));
        model.Search(t, "cirque");
        QVERIFY(QTest::qWaitFor(
            [&] { return model.tab(t).list_url.find("cirque") != std::string::npos; }));
        QVERIFY(loaded(t));
        // A copy, since opening the channel replaces the tab's items while the address is still
        // needed for the last comparison.
        const ytsrcblk row = model.tab(t).items[0];
        QVERIFY(!row.channel_url.empty());
        app->form1.ShowItemMenu(0, QPoint(10, 10));
        menu = app->form1.findChild<QMenu*>("ItemMenu");
        QAction* open_channel = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Open channel")
                open_channel = a;
        QVERIFY(open_channel);
        QVERIFY(menu->actions().last()->text().startsWith("Subscribe to "));
        open_channel->trigger();
        menu->close();
        QCOMPARE(model.tab(t).list_url, ListingAddress(row.channel_url));
    }

    // kivo-cli refreshing while the window refreshes: both finish, and the file and the
    // database read whole afterwards.
    void cliAndWindowRefreshTogether() {
        follow({{Id('A'), "Alpha", {}, 0, 0, {}},
                {Id('B'), "Beta", {}, 0, 0, {}},
                {Id('C'), "Gamma", {}, 0, 0, {}}});
        // Slower answers stretch both refreshes, so that they overlap instead of running one after
        // the other.
        site.setDelay("*", 150);
        QProcess cli;
        cli.start(KIVO_CLI_PATH, {"feed", "refresh"});
        QVERIFY(cli.waitForStarted());
        subs().Refresh();
        // Blocks without turning the event loop; results that the window's own refresh posts to it
        // are handled in the idle wait that follows.
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY(idle());
        // The site is shared by the tests, so the delay must not outlast this one.
        site.setDelay("*", 0);
        QCOMPARE(cli.exitCode(), 0);
        Subscriptions saved;
        QCOMPARE(saved.Load(), PageListLoad::Loaded);
        QCOMPARE(int(saved.list().size()), 3);
        // Each channel must carry a refresh time and no error, which would fail if one program's
        // save had put back an older state of the list.
        for (const Subscription& s : saved.list()) {
            QVERIFY(s.last_refresh > 0);
            QVERIFY(s.last_error.empty());
        }
        const PageResult feed =
            ReadFeedPage(FeedDatabasePath(), "kivo:feed", QDateTime::currentSecsSinceEpoch());
        QVERIFY(!feed.failed);
        // Both programs fetched the same 3 + 2 + 1 videos, so 6 rows and not 12 show that a video
        // stored twice is kept once.
        QCOMPARE(int(feed.items.size()), 6);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file; without it
// the class would have no meta-object code to link.
QTEST_MAIN(TestSubscriptionsFlow)
#include "test_subscriptions_flow.moc"
