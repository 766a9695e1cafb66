// Finding things in the main window: the filters button and the addresses it makes, the
// suggestions under the search box, a channel page's tabs and a corrected search's links.

#include "app/app_windows.h"
#include "gui/item_memo.h"
#include "gui/page_head.h"
#include "gui/search_filters_menu.h"
#include "gui/search_suggestions.h"
#include "model/settings.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace kivo;

namespace {

const QString kVideosSp = "&sp=EgIQAfABAQ%3D%3D";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QByteArray Suggestions(const QByteArray& asked, const QList<QByteArray>& texts) {
    QByteArray body = "[\"" + asked + "\",[";
    for (const QByteArray& t : texts)
        body += (t == texts.first() ? "" : ",") + QByteArray("[\"") + t + "\",0,[512]]";
    return body + "],{\"k\":1}]";
}

QString SuggestTarget(const QString& encoded) {
    return "/complete/search?client=youtube&ds=yt&hl=en&q=" + encoded;
}

} // namespace

class TestSearchFinding : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;

    TForm1& form() { return app->form1; }
    TabModel& model() { return app->form1.model(); }
    SearchFiltersButton* filters() { return form().findChild<SearchFiltersButton*>(); }
    // Empty until the window first shows a search box, which brings the button.
    QString filtersText() { return filters() ? filters()->text() : QString(); }
    PageHead* head() { return form().findChild<PageHead*>(); }
    SearchSuggestions* suggestions() { return form().findChild<SearchSuggestions*>(); }
    QString path(const std::string& address) { return Q(address).mid(site.origin().size()); }
    bool loaded(int t) {
        return QTest::qWaitFor([&] { return t < model().count() && model().tab(t).done; }, 10000);
    }
    void pick(const QString& text) {
        for (QAction* a : filters()->Menu()->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        QFAIL(qPrintable("no menu entry " + text));
    }
    bool checked(const QString& text) {
        for (QAction* a : filters()->Menu()->actions())
            if (a->text() == text)
                return a->isChecked();
        return false;
    }
    void start() {
        app = std::make_unique<AppWindows>([] {});
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
    }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        QVERIFY(env->WriteConfigFile());
    }

    void init() {
        dialogs = std::make_unique<test::FakeDialogs>();
        start();
    }

    void cleanup() {
        app.reset();
        dialogs.reset();
        QFile::remove(ConfigDir() + "session");
        SettingsStore::instance().setSuggestions(true);
        site.resetCounts();
    }

    // A choice in the menu runs the box's search with the site's sp; Back, Forward and a
    // restart bring the filters back with the address, and Clear filters drops them.
    void filtersTravelWithTheAddress() {
        const QString plain = "/results?q=pewdeipie";
        site.setBody(plain, test::LocalCapture("search-api-cirque-2026-01.json", site.origin()));
        site.setBody(plain + kVideosSp,
                     test::LocalCapture("search-api-corrected-2026-01.json", site.origin()));
        const int t = model().NewTab(false, true);
        form().search->setText("pewdeipie");
        model().Search(t, "pewdeipie");
        QVERIFY(loaded(t));
        QCOMPARE(site.requestCount(plain), 1);
        // The page is drawn in the pass after its load ends.
        QTRY_VERIFY(filters() && filters()->isVisible());
        QCOMPARE(filters()->text(), QString("F"));

        pick("Video");
        QTRY_COMPARE(Q(model().tab(t).list_url), site.origin() + plain + kVideosSp);
        QVERIFY(loaded(t));
        QCOMPARE(site.requestCount(plain + kVideosSp), 1);
        QTRY_COMPARE(filtersText(), QString("F*"));
        QCOMPARE(filters()->toolTip(), QString("Filters: Video"));
        QVERIFY(checked("Video"));

        form().Button12->click();
        QTRY_COMPARE(Q(model().tab(t).list_url), site.origin() + plain);
        QVERIFY(loaded(t));
        QTRY_COMPARE(filtersText(), QString("F"));
        QVERIFY(!checked("Video"));
        QVERIFY(checked("Any type"));
        form().Button13->click();
        QVERIFY(loaded(t));
        QTRY_COMPARE(filtersText(), QString("F*"));

        // A restart restores the page with its filters.
        QCOMPARE(model().SaveSession().result, SessionSaveResult::Saved);
        app.reset();
        start();
        QVERIFY(loaded(0));
        QCOMPARE(Q(model().tab(0).list_url), site.origin() + plain + kVideosSp);
        QTRY_COMPARE(filtersText(), QString("F*"));
        QCOMPARE(form().search->text(), QString("pewdeipie"));

        pick("Clear filters");
        QTRY_COMPARE(Q(model().tab(0).list_url), site.origin() + plain);
        QVERIFY(loaded(0));
        QTRY_COMPARE(filtersText(), QString("F"));

        // Or with one click on the box's clear button, which shows while filters are on.
        auto* clear = form().search->findChild<QPushButton*>("ClearFilters");
        QVERIFY(clear && clear->isHidden());
        pick("Video");
        QVERIFY(QTest::qWaitFor(
            [&] { return model().tab(0).list_url.find("&sp=") != std::string::npos; }));
        QVERIFY(loaded(0));
        QTRY_VERIFY(clear->isVisible());
        clear->click();
        QTRY_COMPARE(Q(model().tab(0).list_url), site.origin() + plain);
        QVERIFY(loaded(0));
        QTRY_VERIFY(clear->isHidden());
    }

    // The corrected search says so above the rows; each text is a link to its own search.
    void correctionLinksLoadTheirSearches() {
        const QString asked = "/results?q=pewdeipie" + kVideosSp;
        site.setBody(asked, test::LocalCapture("search-api-corrected-2026-01.json", site.origin()));
        const int t = model().NewTab(true, true);
        model().StartSearchLoad((site.origin() + asked).toStdString(), t);
        QVERIFY(loaded(t));
        QTRY_VERIFY(head()->isVisible());
        QLabel* line = head()->CorrectionLine();
        QVERIFY(line->isVisible());
        QVERIFY2(line->text().contains("Showing results for") &&
                     line->text().contains("pewdiepie") && line->text().contains("pewdeipie"),
                 qPrintable(line->text()));
        // The rows start below the line.
        QVERIFY(form().infomemo[0]->geometry().top() >= head()->geometry().bottom());

        const SearchCorrection c = model().tab(t).correction;
        for (const auto& [link, address] : {std::pair{"original", c.original_address},
                                            std::pair{"corrected", c.corrected_address}}) {
            site.setBody(path(address),
                         test::LocalCapture("search-api-cirque-2026-01.json", site.origin()));
            emit line->linkActivated(link);
            QTRY_COMPARE(model().tab(t).list_url, address);
            QVERIFY(loaded(t));
            QCOMPARE(site.requestCount(path(address)), 1);
        }
        // The cirque page corrects nothing: the line is gone.
        QTRY_VERIFY(head()->isHidden());
    }

    // A channel page shows its header with the tabs it offers; a tab opens in this tab.
    void channelTabsOpenInTheTab() {
        const QString videos = "/@creativecommons/videos";
        const QString shorts = "/@creativecommons/shorts";
        site.setBody(videos,
                     test::LocalCapture("browse-api-channel-videos-2026-05.json", site.origin()));
        site.setBody(shorts,
                     test::LocalCapture("browse-api-channel-shorts-2026-01.json", site.origin()));
        const int t = model().NewTab(true, true);
        model().StartSearchLoad((site.origin() + videos).toStdString(), t);
        QVERIFY(loaded(t));
        QTRY_VERIFY(head()->isVisible());
        QCOMPARE(head()->ChannelLine()->text(),
                 QString::fromUtf8("Creative Commons \xC2\xB7 @creativecommons \xC2\xB7 8.84k "
                                   "subscribers"));
        QVERIFY(head()->CorrectionLine()->isHidden());
        QStringList titles;
        for (QPushButton* b : head()->TabButtons())
            titles << (b->isChecked() ? "*" : "") + b->text();
        QCOMPARE(titles.join(' '), QString("*Videos Shorts Live Playlists"));
        // Subscribe sits in the header, not in the second row.
        QVERIFY(head()->SubscribeButton()->isVisible());
        QCOMPARE(head()->SubscribeButton()->text(), QString("Subscribe"));
        QVERIFY(form().Button35->isHidden());

        head()->TabButtons()[1]->click();
        QTRY_COMPARE(Q(model().tab(t).list_url), site.origin() + shorts);
        QVERIFY(loaded(t));
        QCOMPARE(site.requestCount(shorts), 1);
        // The Shorts page brings its own channel's header, with Shorts pressed.
        QTRY_COMPARE(head()->TabButtons().size(), std::size_t(3));
        QVERIFY(head()->TabButtons()[1]->isChecked());
        QVERIFY(!head()->TabButtons()[0]->isChecked());

        // A watch page has no head.
        model().NewTab(false, true);
        QTRY_VERIFY(head()->isHidden());
    }

    // A pause in typing asks once for the text typed; the answer fills the popup, and a
    // choice searches it.
    void suggestionsWhileTyping() {
        site.setBody(SuggestTarget("hel"),
                     test::LocalCapture("search-suggestions-2026-01.txt", site.origin()));
        site.setBody("/results?q=hello%20kitty",
                     test::LocalCapture("search-api-cirque-2026-01.json", site.origin()));
        const int t = model().NewTab(false, true);
        QTest::keyClicks(form().search, "hel");
        QTRY_COMPARE(suggestions()->Shown().size(), 10);
        QCOMPARE(suggestions()->Shown().first(), QString("hello"));
        QCOMPARE(site.requestCount(SuggestTarget("hel")), 1);
        // Keys within the pause asked nothing of their own.
        QCOMPARE(site.requestCount(SuggestTarget("h")), 0);
        QCOMPARE(site.requestCount(SuggestTarget("he")), 0);

        emit suggestions()->completer()->activated("hello kitty");
        QCOMPARE(form().search->text(), QString("hello kitty"));
        QTRY_COMPARE(Q(model().tab(t).list_url), site.origin() + "/results?q=hello%20kitty");
        QVERIFY(loaded(t));
    }

    // An answer that comes after the box moved on is dropped, whatever it holds.
    void staleSuggestionsAreDropped() {
        site.setBody(SuggestTarget("ab"), Suggestions("ab", {"ab stale"}));
        site.setBody(SuggestTarget("abc"), Suggestions("abc", {"abc one", "abc two"}));
        site.hold(SuggestTarget("ab"));
        model().NewTab(false, true);
        QTest::keyClicks(form().search, "ab");
        QTRY_COMPARE(site.requestCount(SuggestTarget("ab")), 1);
        QTest::keyClicks(form().search, "c");
        QTRY_COMPARE(suggestions()->Shown(), (QStringList{"abc one", "abc two"}));
        site.release(SuggestTarget("ab"));
        QTRY_COMPARE(suggestions()->Dropped(), 1);
        QCOMPARE(suggestions()->Shown(), (QStringList{"abc one", "abc two"}));
    }

    // Turned off in Prefs, typing sends nothing.
    void suggestionsOffAskNothing() {
        SettingsStore::instance().setSuggestions(false);
        model().NewTab(false, true);
        const int before = site.totalRequests();
        QTest::keyClicks(form().search, "quiet");
        QTest::qWait(SearchSuggestions::kPauseMs * 3);
        QCOMPARE(site.totalRequests(), before);
        QVERIFY(suggestions()->Shown().isEmpty());
    }
};

QTEST_MAIN(TestSearchFinding)
#include "test_search_finding.moc"
