// What the main window's controls show for a tab, from the tab's state alone.

#include "model/search_filters.h"
#include "model/site.h"
#include "model/tab_state.h"
#include "tabs/tab_controls.h"

#include <QtTest>

using namespace kivo;

namespace {

// One letter a control: - hidden, d shown and disabled, e shown and enabled.
char Mark(const ControlState& s) {
    // Visibility is asked first, so a hidden control reads as - whatever its enabled flag holds. A
    // test string therefore can't tell a hidden enabled control from a hidden disabled one.
    return !s.visible ? '-' : s.enabled ? 'e' : 'd';
}

// The controls in a fixed order, grouped as the rows show them:
// back forward refresh bookmark duplicate left right P+ | search pager1..8 |
// play stop download ... L << >> >A >IA title | note
QString Summary(const TabControls& c) {
    QString s;
    // The loop goes over pointers to the members, so no state is copied. The order here is the
    // order of the first eight letters in the expected strings; adding or moving a control means
    // changing those strings too.
    for (const ControlState* x : {&c.back, &c.forward, &c.refresh, &c.bookmark, &c.duplicate,
                                  &c.move_left, &c.move_right, &c.add_to_playlist})
        s += Mark(*x);
    // The mark is a char, so it is wrapped in a QString before it is joined. Added straight to the
    // literal it would move a pointer instead of appending a letter.
    s += " " + QString(Mark(c.search)) + " ";
    for (const ControlState& p : c.pager)
        s += Mark(p);
    s += " ";
    for (const ControlState* x :
         {&c.play, &c.stop, &c.download, &c.description, &c.list, &c.previous_in_list,
          &c.next_in_list, &c.play_all, &c.play_all_from_here, &c.title})
        s += Mark(*x);
    // The word is picked by the numeric value of the note, so this order has to follow the enum's,
    // and a new enumerator needs its word here.
    const char* notes[] = {"none", "no tab", "failed"};
    return s + " " + notes[static_cast<int>(c.note)] + (c.rows ? " rows" : "");
}

// Builds a listing that has finished loading. pos is a zero-based index into the history, so
// Listing(3, 1, 8) stands on the middle entry with one step to go either way.
TAB Listing(int history, int pos, int buttons) {
    TAB t;
    t.done = true;
    t.list_url = "https://site/results?q=a";
    t.history.resize(static_cast<std::size_t>(history));
    t.hist_pos = pos;
    // Queries count from 0 and captions from 1: the first button holds q=a&page=0 and reads "1".
    // The last member, the button's own address, stays empty.
    for (int k = 0; k < buttons; ++k)
        t.buttons.push_back({"q=a&page=" + std::to_string(k), std::to_string(k + 1), {}});
    // The count is a field of its own beside the vector, so a test that fills the buttons has to
    // set both.
    t.button_count = buttons;
    return t;
}

// Turns a finished listing with one history entry into a watch page. in_playlist, the playlist's
// size and the position are set independently, so a test can build a playlist whose position is
// -1, meaning that this video is not in it.
TAB Video(bool in_playlist, int playlist_size, int pos) {
    TAB t = Listing(1, 0, 0);
    t.is_video = true;
    t.video_code = "abc";
    t.video_title = "A title";
    t.in_playlist = in_playlist;
    t.playlist.resize(static_cast<std::size_t>(playlist_size));
    t.playlist_pos = pos;
    return t;
}

} // namespace

// The data tables below carry whole TAB records, which needs the type to be known to Qt's
// meta-type system. The macro has to stand at global scope, hence the full name outside the
// unnamed namespace.
Q_DECLARE_METATYPE(kivo::TAB)

class TestTabControls : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row. The values in a row must follow the order and the types of the columns.
    void controlsFollowTheTab_data() {
        QTest::addColumn<TAB>("tab");
        QTest::addColumn<bool>("hasTab");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<QString>("expected");

        // A default record is not done yet, which is what the loading rows rely on.
        TAB loading;
        TAB failed_listing = Listing(1, 0, 2);
        failed_listing.failed = true;
        TAB failed_video = Video(false, 0, -1);
        failed_video.failed = true;

        QTest::newRow("no tab") << TAB{} << false << -1 << 0 << false << false
                                << "dddddddd - -------- ---------- no tab";
        QTest::newRow("loading, alone")
            << loading << true << 0 << 1 << false << false << "dddddddd - -------- ---------- none";
        // Moving depends on the tab's place and not on its load: index 1 of 3 has a neighbour on
        // both sides, so left and right are the two enabled letters in dddddeed.
        QTest::newRow("loading, middle of three")
            << loading << true << 1 << 3 << false << false << "dddddeed - -------- ---------- none";
        // The failed query can be fixed: its search box stays.
        QTest::newRow("failed listing") << failed_listing << true << 0 << 2 << false << false
                                        << "ddeddded e -------- ---------- failed";
        // Unlike the failed listing, no search box stays here. Refresh is enabled in both, and the
        // move letters differ because this tab is the second of two and the other is the first.
        QTest::newRow("failed video") << failed_video << true << 1 << 2 << false << false
                                      << "ddeddedd - -------- ---------- failed";
        QTest::newRow("first listing, three buttons")
            << Listing(1, 0, 3) << true << 0 << 1 << false << false
            << "ddeeeddd e eee----- ---------- none rows";
        QTest::newRow("listing in the middle of its history")
            << Listing(3, 1, 8) << true << 2 << 3 << false << false
            << "eeeeeedd e eeeeeeee ---------- none rows";
        // Eleven buttons still give eight letters: the pager has a fixed number of places and the
        // surplus is not shown.
        QTest::newRow("more pager buttons than places")
            << Listing(1, 0, 11) << true << 0 << 1 << false << false
            << "ddeeeddd e eeeeeeee ---------- none rows";
        QTest::newRow("video, idle") << Video(false, 0, -1) << true << 0 << 1 << false << false
                                     << "ddeeedde - -------- edee-----e none rows";
        // Play and Download rest while their own work runs, and Stop wakes up with the player:
        // edee of the idle row becomes dede.
        QTest::newRow("video playing and downloading")
            << Video(false, 0, -1) << true << 0 << 1 << true << true
            << "ddeeedde - -------- dede-----e none rows";
        QTest::newRow("first of a playlist") << Video(true, 3, 0) << true << 0 << 1 << false
                                             << false << "ddeeedde - -------- edeeedeeee none rows";
        // Position 2 of 3 has a previous entry but no next one. Both play-all controls are
        // disabled here along with Play.
        QTest::newRow("last of a playlist, playing")
            << Video(true, 3, 2) << true << 0 << 1 << true << false
            << "ddeeedde - -------- deeeeeddde none rows";
        // Position -1 gives the same letters as position 0: previous rests, while next and both
        // play-all controls stay enabled.
        QTest::newRow("playlist that lacks this video")
            << Video(true, 3, -1) << true << 0 << 1 << false << false
            << "ddeeedde - -------- edeeedeeee none rows";
    }
    void controlsFollowTheTab() {
        QFETCH(TAB, tab);
        QFETCH(bool, hasTab);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, playing);
        QFETCH(bool, downloading);
        QFETCH(QString, expected);
        // A null pointer stands for having no tab; the fetched record is then left unused.
        // Otherwise its address is passed, so the record has to outlive the call.
        const TabControls c =
            ControlsFor({hasTab ? &tab : nullptr, index, count, playing, downloading});
        QCOMPARE(Summary(c), expected);
    }

    // Sound only, Comments and the chapter list belong to a watch page; the list shows with
    // chapters only, and rests, like Play, while the player runs.
    void watchPageExtras_data() {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("chapters");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("expected"); // sound only, comments, chapters
        QTest::newRow("listing") << false << false << false << "---";
        QTest::newRow("video without chapters") << true << false << false << "ee-";
        QTest::newRow("video with chapters") << true << true << false << "eee";
        QTest::newRow("playing") << true << true << true << "ded";
    }
    void watchPageExtras() {
        QFETCH(bool, video);
        QFETCH(bool, chapters);
        QFETCH(bool, playing);
        QFETCH(QString, expected);
        TAB t = video ? Video(false, 0, -1) : Listing(1, 0, 0);
        if (chapters)
            t.chapters = {{0, "Intro"}, {60, "Middle"}};
        const TabControls c = ControlsFor({&t, 0, 1, playing, false});
        // The braces make the first mark a QString, so the others are appended as letters. Three
        // bare chars would be added up as numbers.
        QCOMPARE(QString{Mark(c.play_sound)} + Mark(c.comments) + Mark(c.chapters), expected);
    }

    // The texts that follow the tab: the pager's captions and the video's title.
    void captionsComeFromTheTab() {
        TAB listing = Listing(1, 0, 3);
        // Only the third caption is changed, which shows that the text comes from the button and
        // is not counted from its place.
        listing.buttons[2].caption = "Next >";
        const TabControls a = ControlsFor({&listing, 0, 1, false, false});
        QCOMPARE(a.pager[0].caption, std::string("1"));
        QCOMPARE(a.pager[2].caption, std::string("Next >"));
        QVERIFY(a.title.caption.empty());

        TAB video = Video(false, 0, -1);
        const TabControls b = ControlsFor({&video, 0, 1, false, false});
        QCOMPARE(b.title.caption, std::string("A title"));
        // A live stream's marks lead the title.
        video.marks.live = true;
        video.marks.watching = "46 watching";
        // The controls are worked out afresh because b was made before the marks were set. The two
        // escaped bytes are the UTF-8 form of the middle dot between the live mark and the viewer
        // count.
        QCOMPARE(ControlsFor({&video, 0, 1, false, false}).title.caption,
                 std::string("LIVE \xC2\xB7 46 watching - A title"));
    }

    // The button of the page shown is marked; arrows never are, even when they lead to it.
    void pagerMarksThePageShown() {
        TAB t = Listing(1, 0, 0);
        t.list_url = "https://site/results?q=a&page=2";
        t.buttons = {{{}, "<", "https://site/results?q=a&page=2"},
                     {{}, "1", "https://site/results?q=a&page=1"},
                     {{}, "2", "https://site/results?q=a&page=2"},
                     {{}, "3", "https://site/results?q=a&page=3"},
                     {"q=a&page=2", "4", {}}};
        t.button_count = int(t.buttons.size());
        const TabControls c = ControlsFor({&t, 0, 1, false, false});
        QString marks;
        // Hidden places add nothing, so five buttons give five marks and the string can be read
        // button by button.
        for (const ControlState& p : c.pager)
            marks += p.visible ? (p.current ? "*" : "-") : "";
        QCOMPARE(marks, QString("--*--"));
        // A button without its own address searches on the site's origin.
        t.list_url = SiteOrigin() + "/results?q=a&page=2";
        // With the third button pointed elsewhere, the fifth is the one numbered button left that
        // can lead to page 2, by its query alone.
        t.buttons[2].address = "elsewhere";
        QCOMPARE(ControlsFor({&t, 0, 1, false, false}).pager[4].current, true);
    }

    // The filters button shows with the search box and marks a tab that has filters.
    void filtersButton_data() {
        QTest::addColumn<TAB>("tab");
        QTest::addColumn<QString>("shown");
        SearchFilters week;
        // The result of the lookup is dereferenced at once, so the group and the name must belong
        // to a filter that exists.
        week.Choose(*FindFilter(FilterGroup::Date, "week"));
        TAB filtered = Listing(1, 0, 2);
        filtered.filters = week;
        TAB failed = filtered;
        failed.failed = true;
        // This copy and the watch page below both hold filters, so their "-" shows that the
        // filters alone don't bring the button up.
        TAB loading = filtered;
        loading.done = false;
        TAB video = Video(false, 0, -1);
        video.filters = week;
        QTest::newRow("listing") << Listing(1, 0, 2) << "F";
        QTest::newRow("filtered search") << filtered << "F*";
        QTest::newRow("failed search keeps them") << failed << "F*";
        QTest::newRow("loading") << loading << "-";
        QTest::newRow("watch page") << video << "-";
    }
    void filtersButton() {
        QFETCH(TAB, tab);
        QFETCH(QString, shown);
        const TabControls c = ControlsFor({&tab, 0, 1, false, false});
        // The two must agree in every row, shown or hidden; the caption is compared after that.
        QCOMPARE(c.filters.visible, c.search.visible);
        QCOMPARE(c.filters.visible ? QString::fromStdString(c.filters.caption) : QString("-"),
                 shown);
    }

    // Subscribe shows on a page that names its channel, on the row of its kind of page, and
    // says what a click does; the feed shows its seen switch instead.
    void subscribeAndSeenSwitch_data() {
        QTest::addColumn<TAB>("tab");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QString>("seen");
        TAB channel = Listing(1, 0, 0);
        channel.channel_url = "https://site/@name";
        TAB uploader = Video(false, 0, -1);
        uploader.channel_url = "https://site/channel/UCaaaaaaaaaaaaaaaaaaaaaa";
        TAB feed = Listing(1, 0, 2);
        // The feed is told by its address even with a query behind it. Here the query holds just a
        // page number, so the switch offers to hide seen rows; with hide=seen below it offers the
        // way back.
        feed.list_url = "kivo:feed?page=2";
        TAB unseen = feed;
        unseen.list_url = "kivo:feed?hide=seen";
        TAB loading = channel;
        loading.done = false;
        TAB headed = channel;
        headed.channel.name = "Name";
        QTest::newRow("search") << Listing(1, 0, 3) << false << "-"
                                << "-"
                                << "-";
        QTest::newRow("channel") << channel << false << "Subscribe"
                                 << "-"
                                 << "-";
        QTest::newRow("followed channel") << channel << true << "Unsubscribe"
                                          << "-"
                                          << "-";
        QTest::newRow("loading channel") << loading << false << "-"
                                         << "-"
                                         << "-";
        QTest::newRow("uploader") << uploader << false << "-"
                                  << "Subscribe"
                                  << "-";
        QTest::newRow("video of no channel") << Video(false, 0, -1) << false << "-"
                                             << "-"
                                             << "-";
        QTest::newRow("feed") << feed << false << "-"
                              << "-"
                              << "Hide seen";
        QTest::newRow("feed of unseen rows") << unseen << false << "-"
                                             << "-"
                                             << "Show seen";
    }
    void subscribeAndSeenSwitch() {
        QFETCH(TAB, tab);
        QFETCH(bool, followed);
        QFETCH(QString, listing);
        QFETCH(QString, watch);
        QFETCH(QString, seen);
        // The sixth value says whether the channel is followed. The other tests leave it out.
        const TabControls c = ControlsFor({&tab, 0, 1, false, false, followed});
        // A hidden control gives "-", so it can't be mistaken for a shown one with an empty
        // caption.
        auto shown = [](const ControlState& s) {
            return s.visible ? QString::fromStdString(s.caption) : QString("-");
        };
        QCOMPARE(shown(c.subscribe), listing);
        QCOMPARE(shown(c.subscribe_watch), watch);
        QCOMPARE(shown(c.hide_seen), seen);
        const bool headed = !tab.channel.name.empty();
        QCOMPARE(shown(c.subscribe_head),
                 headed ? QString(followed ? "Unsubscribe" : "Subscribe") : QString("-"));
    }
};

// The guiless main sets up a core application, so the tests need no display. The moc output is
// included after it because a class with Q_OBJECT that is defined in a .cpp file needs its
// generated code in the same file.
QTEST_GUILESS_MAIN(TestTabControls)
#include "test_tab_controls.moc"
