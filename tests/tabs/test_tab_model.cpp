// The tab model without any window: tabs, loads against the local fixture site, the session
// file that follows the tabs, and the players and downloads of the tabs.

#include "model/session_extra.h"
#include "model/session_file.h"
#include "model/settings.h"
#include "model/site.h"
#include "scrape/page_worker.h"
#include "support/fixture_site.h"
#include "support/recording_script.h"
#include "support/test_files.h"
#include "tabs/tab_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace kivo;

namespace {

QByteArray ListingPage(const QString& title, int n) {
    QByteArray html = "<html><head><title>" + title.toUtf8() +
                      "</title></head><body><ol class=\"item-section\">\n";
    for (int i = 0; i < n; ++i) {
        const QByteArray id = QByteArray::number(i);
        html += "<li><div class=\"yt-lockup\"><a class=\"yt-uix-tile-link\" title=\"Item " + id +
                "\" href=\"/watch?v=vid" + id + "\">x</a></div></li>\n";
    }
    return html + "</ol></body></html>";
}

QByteArray WatchPage(const QString& title) {
    return "<html><head><title>" + title.toUtf8() +
           " - YouTube</title></head><body><span id=\"eow-title\" class=\"t\">" + title.toUtf8() +
           "</span></body></html>";
}

QString Quoted(const QString& path) {
    return "'" + path + "'";
}

} // namespace

class TestTabModel : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<TabModel> model;

    bool waitLoaded(int tab) {
        return QTest::qWaitFor(
            [&] {
                return tab < model->count() && model->tab(tab).done && model->tab(tab).captioned;
            },
            10000);
    }
    std::string captionOf(int tab) { return model->tab(tab).caption; }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        site.setBody("/results?q=cats", ListingPage("Cats - YouTube", 3));
        site.setBody("/results?q=dogs", ListingPage("Dogs", 5));
        site.setBody("/watch?v=vid1", WatchPage("Video one"));
        site.setBody("/@dogs/videos", ListingPage("Dogs channel - YouTube", 2));
    }

    void init() { model = std::make_unique<TabModel>(); }
    void cleanup() { model.reset(); }

    // The strip's rules: a first tab is current at once, a closed tab's place goes to the
    // next one, held to the last, and moving swaps neighbours.
    void tabsAddCloseAndMove() {
        QSignalSpy current(model.get(), &TabModel::currentChanged);
        QCOMPARE(model->current(), -1);
        model->NewTab(false, false);
        QCOMPARE(model->current(), 0);
        QCOMPARE(current.count(), 1);
        model->NewTab(false, true);
        model->NewTab(true, false);
        QCOMPARE(model->count(), 3);
        QCOMPARE(model->current(), 1);
        QCOMPARE(captionOf(0), std::string(" - "));
        QCOMPARE(captionOf(2), std::string("Loading..."));
        std::vector<std::uint64_t> ids;
        for (const TAB& t : model->tabs())
            ids.push_back(t.id);

        model->MoveCurrent(+1);
        QCOMPARE(model->current(), 2);
        QCOMPARE(model->tab(2).id, ids[1]);
        QCOMPARE(model->tab(1).id, ids[2]);
        model->MoveCurrent(+1); // already last
        QCOMPARE(model->current(), 2);

        // Closing another tab before the current one moves the current one to its place:
        // the current position is held to the last tab, and it is still the same tab.
        current.clear();
        model->CloseTab(0);
        QCOMPARE(model->current(), 1);
        QCOMPARE(model->tab(1).id, ids[1]);
        QCOMPARE(current.count(), 0);
        // Closing a tab at the current position shows another tab there.
        model->SetCurrent(0);
        current.clear();
        model->CloseTab(0);
        QCOMPARE(model->current(), 0);
        QCOMPARE(current.count(), 1);
        QCOMPARE(model->tab(0).id, ids[1]);
        model->CloseTab(0);
        QCOMPARE(model->current(), -1);
        QCOMPARE(current.count(), 2);
    }

    // A load fills the record, adds a history entry and feeds the global history; closing
    // the tab feeds the closed tabs.
    void loadFeedsHistoryAndClosedTabs() {
        QSignalSpy loaded(model.get(), &TabModel::pageLoaded);
        QSignalSpy closed(model.get(), &TabModel::pageClosed);
        QSignalSpy finished(model.get(), &TabModel::loadsFinished);
        const int t = model->NewTab(true, true);
        model->Search(t, "cats");
        QCOMPARE(captionOf(t), std::string("Loading..."));
        QVERIFY(waitLoaded(t));
        QCOMPARE(captionOf(t), std::string("Cats"));
        QCOMPARE(model->tab(t).item_count, 3);
        QCOMPARE(model->tab(t).hist_pos, 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<QList<int>>(), QList<int>{t});
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().at(1).value<std::string>(), SearchURL("cats"));

        model->OpenItem(t, model->tab(t).items[1], false);
        QVERIFY(waitLoaded(t));
        QVERIFY(model->tab(t).is_video);
        QCOMPARE(model->tab(t).video_title, std::string("Video one"));
        QCOMPARE(int(model->tab(t).history.size()), 2);

        // Back loads the listing again and keeps the way forward.
        model->NavigateHistory(-1);
        QVERIFY(waitLoaded(t));
        QVERIFY(!model->tab(t).is_video);
        QCOMPARE(model->tab(t).hist_pos, 0);
        QCOMPARE(int(model->tab(t).history.size()), 2);

        model->CloseTab(t);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().at(0).value<std::string>(), std::string("Cats - YouTube"));
        QCOMPARE(closed.first().at(1).value<std::string>(), SearchURL("cats"));
        QCOMPARE(closed.first().at(3).toInt(), t);
    }

    // A channel row has no video: opening it loads the channel's listing, and nothing plays.
    void channelRowOpensItsListing() {
        ytsrcblk channel;
        channel.kind = ItemKind::Channel;
        channel.title = "Dogs";
        channel.channel_url = SiteOrigin() + "/@dogs/videos";
        const int t = model->NewTab(true, true);
        QSignalSpy loaded(model.get(), &TabModel::pageLoaded);
        model->OpenItem(t, channel, false);
        QVERIFY(waitLoaded(t));
        QVERIFY(!model->tab(t).is_video);
        QCOMPARE(model->tab(t).item_count, 2);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().at(1).value<std::string>(), channel.channel_url);
        StartFailure failure;
        QCOMPARE(model->PlayItem(t, channel.code, &failure), PlayOutcome::NothingDone);

        // A row that leads nowhere is not opened.
        model->OpenItem(t, ytsrcblk(), false);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(int(model->tab(t).history.size()), 1);
    }

    // Closing a tab whose transfer is stalled returns at once, with the transfer still going:
    // its late result is dropped by the tab's identity.
    void closingTabDoesNotWaitForItsLoad() {
        site.hold("/results?q=stalled");
        QSignalSpy loaded(model.get(), &TabModel::pageLoaded);
        const int t = model->NewTab(true, true);
        model->Search(t, "stalled");
        QTRY_COMPARE(site.requestCount("/results?q=stalled"), 1);
        QCOMPARE(int(model->workers().size()), 1);
        PageWorker* worker = model->workers().front().get();
        model->CloseTab(t);
        QVERIFY(worker->abort);
        QVERIFY(worker->isRunning());
        QCOMPARE(model->count(), 0);
        site.release("/results?q=stalled");
        QTRY_COMPARE(int(model->workers().size()), 0);
        QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), 0);
    }

    // A load started later wins, even when an older load of the same tab ends after it.
    void supersededLoadIsDropped() {
        site.hold("/results?q=late");
        const int t = model->NewTab(true, true);
        model->Search(t, "late");
        QTRY_COMPARE(site.requestCount("/results?q=late"), 1);
        model->Search(t, "dogs");
        QVERIFY(waitLoaded(t));
        site.release("/results?q=late");
        QTRY_COMPARE(int(model->workers().size()), 0);
        QCoreApplication::processEvents();
        QCOMPARE(model->tab(t).list_url, SearchURL("dogs"));
        QCOMPARE(model->tab(t).item_count, 5);
        QCOMPARE(int(model->tab(t).history.size()), 1);
    }

    // The session file follows the tabs shortly after they change, and a restore reads back
    // what was saved.
    void sessionFileFollowsTheTabs() {
        model->SetSessionSaveDelay(50);
        QSignalSpy saved(model.get(), &TabModel::sessionSaved);
        const int t = model->NewTab(true, true);
        model->StartLoad(true, "vid1&list=PL1", t);
        model->StartLoad(false, SearchURL("dogs"), model->NewTab(true, false));
        QTRY_VERIFY(saved.count() >= 1);
        const SessionFileRead read = model->ReadSessionFile();
        QCOMPARE(read.status, SessionFileRead::Read);
        const std::vector<SessionTab> expected{{true, "vid1&list=PL1"}, {false, SearchURL("dogs")}};
        QCOMPARE(read.session.tabs, expected);

        TabModel restored;
        QSignalSpy added(&restored, &TabModel::tabsAdded);
        restored.RestoreSession(read.session);
        QCOMPARE(added.count(), 1);
        QCOMPARE(restored.count(), 2);
        QCOMPARE(restored.tab(1).search_text, std::string("dogs"));
        QCOMPARE(restored.SessionTabs(), expected);
    }

    // A tab moved to another index takes its record along; the current tab stays current
    // wherever it ends up.
    void moveTab_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("order"); // the old indexes, in their new order
        QTest::addColumn<int>("nowCurrent");
        QTest::newRow("current to the front") << 3 << 3 << 0 << QList<int>{3, 0, 1, 2} << 0;
        QTest::newRow("current to the end") << 0 << 0 << 3 << QList<int>{1, 2, 3, 0} << 3;
        QTest::newRow("another from before to after it")
            << 2 << 0 << 3 << QList<int>{1, 2, 3, 0} << 1;
        QTest::newRow("another from after to before it")
            << 1 << 3 << 0 << QList<int>{3, 0, 1, 2} << 2;
        QTest::newRow("another on its own side") << 0 << 3 << 1 << QList<int>{0, 3, 1, 2} << 0;
        QTest::newRow("to itself: nothing") << 1 << 2 << 2 << QList<int>{0, 1, 2, 3} << 1;
        QTest::newRow("past the end: nothing") << 1 << 2 << 4 << QList<int>{0, 1, 2, 3} << 1;
        QTest::newRow("no such tab: nothing") << 1 << -1 << 2 << QList<int>{0, 1, 2, 3} << 1;
    }
    void moveTab() {
        QFETCH(int, current);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, order);
        QFETCH(int, nowCurrent);
        std::vector<std::uint64_t> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(model->tab(model->NewTab(false, false)).id);
        model->SetCurrent(current);
        QSignalSpy moved(model.get(), &TabModel::tabMoved);
        QSignalSpy changed(model.get(), &TabModel::currentChanged);
        model->MoveTab(from, to);
        QList<int> got;
        for (const TAB& t : model->tabs())
            got << int(std::find(ids.begin(), ids.end(), t.id) - ids.begin());
        QCOMPARE(got, order);
        QCOMPARE(model->current(), nowCurrent);
        QCOMPARE(model->tab(nowCurrent).id, ids[static_cast<std::size_t>(current)]);
        const bool stayed = order == QList<int>({0, 1, 2, 3});
        QCOMPARE(moved.count(), stayed ? 0 : 1);
        QCOMPARE(changed.count(), nowCurrent == current ? 0 : 1);
    }

    // What the session files keep of the tabs: blank tabs are left out as the session file
    // leaves them out, and the current tab is counted among the others.
    void sessionExtraState() {
        model->NewTab(false, false); // blank
        const int cats = model->NewTab(true, false);
        model->Search(cats, "cats");
        QVERIFY(waitLoaded(cats));
        model->OpenItem(cats, model->tab(cats).items[1], false);
        QVERIFY(waitLoaded(cats));
        const int blank = model->NewTab(false, false);
        model->StartLoad(true, "vid1", model->NewTab(true, false));
        model->SetCurrent(blank);
        SessionExtra extra = model->SessionExtraState();
        QCOMPARE(extra.current, 1); // the blank current tab is not restored: the next one is
        QCOMPARE(extra.tabs.size(), std::size_t(2));
        QVERIFY(extra.tabs[0].tab == (SessionTab{true, "vid1"}));
        QCOMPARE(extra.tabs[0].position, 1);
        QVERIFY(extra.tabs[0].entries ==
                (std::vector<SessionTab>{{false, SearchURL("cats")}, {true, "vid1"}}));
        QVERIFY(extra.tabs[1].tab == (SessionTab{true, "vid1"}));
        QCOMPARE(extra.tabs[1].position, -1); // still loading: no entry yet
        model->SetCurrent(cats);
        QCOMPARE(model->SessionExtraState().current, 0);
        model->CloseTab(3);
        model->SetCurrent(2); // blank and last: the last restored tab is current
        QCOMPARE(model->SessionExtraState().current, 0);
    }

    // After a restart every tab has its history back and shows the entry it showed, loading
    // only that page; a tab that was still loading a page goes on to it.
    void restoredTabsHaveTheirHistory() {
        site.setBody("/results?q=held", ListingPage("Held", 1));
        const int a = model->NewTab(true, true);
        model->Search(a, "cats");
        QVERIFY(waitLoaded(a));
        model->OpenItem(a, model->tab(a).items[1], false);
        QVERIFY(waitLoaded(a));
        model->NavigateHistory(-1); // back at the listing, the video ahead
        QVERIFY(waitLoaded(a));
        const int b = model->NewTab(true, false);
        model->Search(b, "dogs");
        QVERIFY(waitLoaded(b));
        site.hold("/results?q=held");
        model->Search(b, "held");
        QTRY_COMPARE(site.requestCount("/results?q=held"), 1);
        model->SetCurrent(b);
        QCOMPARE(model->SaveSession().result, SessionSaveResult::Saved);
        site.release("/results?q=held");

        TabModel restored;
        const SessionFileRead read = restored.ReadSessionFile();
        QVERIFY(read.session.extra.has_value());
        restored.RestoreSession(read.session);
        QCOMPARE(restored.count(), 2);
        QCOMPARE(restored.current(), 1);
        QCOMPARE(restored.LoadsStarted(), std::uint64_t(2)); // one page per tab
        QVERIFY(QTest::qWaitFor([&] { return restored.tab(0).done && restored.tab(1).done; }));
        const TAB& first = restored.tab(0);
        QCOMPARE(first.list_url, SearchURL("cats"));
        QCOMPARE(first.hist_pos, 0);
        QCOMPARE(first.history,
                 (std::vector<hevent>{{SearchURL("cats"), 0, false}, {"vid1", 0, true}}));
        const TAB& second = restored.tab(1);
        QCOMPARE(second.list_url, SearchURL("held"));
        QCOMPARE(second.history, (std::vector<hevent>{{SearchURL("dogs"), 0, false},
                                                      {SearchURL("held"), 0, false}}));
        QCOMPARE(second.hist_pos, 1);

        // Back and forward go where they went before the restart.
        restored.NavigateHistory(-1);
        QVERIFY(QTest::qWaitFor([&] { return restored.tab(1).done; }));
        QCOMPARE(restored.tab(1).list_url, SearchURL("dogs"));
        QCOMPARE(restored.tab(1).item_count, 5);
        restored.SetCurrent(0);
        restored.NavigateHistory(+1);
        QVERIFY(QTest::qWaitFor([&] { return restored.tab(0).done; }));
        QCOMPARE(restored.tab(0).video_code, std::string("vid1"));
        QCOMPARE(restored.tab(0).video_title, std::string("Video one"));
    }

    // A player's end reaches the tab through the process's own signal: no timer runs here.
    void playerEndAndFailureArriveBySignal_data() {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("fails");
        QTest::newRow("ends well") << "exit 0" << false;
        QTest::newRow("fails") << "echo 'no such file' >&2; exit 2" << true;
    }
    void playerEndAndFailureArriveBySignal() {
        QFETCH(QString, tail);
        QFETCH(bool, fails);
        QTemporaryDir dir;
        test::RecordingScript player(dir.filePath("player"), dir.filePath("rec"), tail);
        SettingsStore::instance().setCmd((Quoted(player.path()) + " {URL}").toStdString());
        const int t = model->NewTab(true, true);
        model->StartLoad(true, "vid1", t);
        QVERIFY(waitLoaded(t));
        QSignalSpy tools(model.get(), &TabModel::toolsChanged);
        QSignalSpy failed(model.get(), &TabModel::playerFailed);
        QCOMPARE(model->Play(t, PlayWhat::Video, nullptr), PlayOutcome::Started);
        QVERIFY(model->tab(t).player_started);
        QTRY_VERIFY(!model->tab(t).player_started);
        QVERIFY(!model->PlayerRunning(t));
        QVERIFY(tools.count() >= 2); // started, ended
        QCOMPARE(failed.count(), fails ? 1 : 0);
        if (fails) {
            const auto failure = failed.first().first().value<PlayerFailure>();
            QCOMPARE(failure.end.exit_code, 2);
            QCOMPARE(failure.error_output, std::string("no such file\n"));
        }
    }

    // A download's output and its end line reach its tab's log as they come; Stop says so.
    void downloadOutputArrivesBySignal() {
        QTemporaryDir dir;
        test::RecordingScript ydl(dir.filePath("ydl"), dir.filePath("rec"),
                                  "printf 'one\\n'; sleep 0.2; printf 'two\\n'");
        SettingsStore::instance().setYdl((Quoted(ydl.path()) + " {URL}").toStdString());
        const int t = model->NewTab(true, true);
        QSignalSpy output(model.get(), &TabModel::downloadOutput);
        QVERIFY(model->StartDownload(t, "abc", dir.filePath("f").toStdString(), nullptr));
        QVERIFY(model->DownloadRunning(t));
        QTRY_VERIFY(model->tab(t).download_log.ends_with("Download finished.\n"));
        QCOMPARE(QString::fromStdString(model->tab(t).download_log),
                 QString("one\ntwo\nDownload finished.\n"));
        QVERIFY(output.count() >= 2);
        QCOMPARE(output.last().at(1).value<std::string>(), std::string("Download finished."));

        test::RecordingScript slow(dir.filePath("slow"), dir.filePath("srec"), "exec sleep 30");
        SettingsStore::instance().setYdl(Quoted(slow.path()).toStdString());
        QVERIFY(model->StartDownload(t, "abc", dir.filePath("g").toStdString(), nullptr));
        QVERIFY(slow.WaitForRecord());
        model->CloseAllTabs();
        QCOMPARE(model->count(), 0);
        QTRY_VERIFY(::kill(static_cast<pid_t>(slow.Pid()), 0) != 0);
    }
};

QTEST_GUILESS_MAIN(TestTabModel)
#include "test_tab_model.moc"
