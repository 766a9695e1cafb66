/*
 * Checks the text lines an item box shows for a video, playlist or channel, and the caption of the
 * list window. Hand-made records test the layout rules one by one; items scraped from saved pages
 * then go through ItemLines as well, so those tests cover the path from page text to shown lines.
 * In the expected lists the title is at index 0, a blank at 1, the details at 2, and the
 * description, where there is one, comes last after another blank. Each test builds its own
 * records, so none depends on another having run.
 */
#include "gui/item_text.h"
#include "gui/list_window.h"
#include "scrape/listing_scraper.h"
#include "scrape/modern_page.h"
#include "scrape/watch_scraper.h"

#include <QFile>
#include <QWindow>
#include <QtTest>

using namespace kivo;

// QTest can carry a VideoMarks in a data column only if the meta-type system knows the type. The
// macro has to stand at global scope, hence the qualified name outside the namespaces.
Q_DECLARE_METATYPE(kivo::VideoMarks)

namespace {

// The sample listing video behind the table tests. Their expected lines repeat these texts
// literally, so a change here means changing them too. The ampersand, angle bracket and quotes are
// there on purpose: they would come out altered if any step escaped or decoded them.
ytsrcblk Video() {
    ytsrcblk item;
    item.code = "abc";
    item.title = "Tom & Jerry <3";
    item.uploader = "O'Brien \"TV\"";
    item.duration = "3:05";
    item.meta_age = "2 years ago";
    item.meta_views = "1,234 views";
    item.description = "Fish & chips\nsecond";
    item.thumb_url = "http://127.0.0.1/t.jpg";
    return item;
}

// Returns the whole page as raw bytes, the form the scrapers take. A missing fixture ends the run
// through qFatal, so no test goes on with an empty page and fails for a misleading reason.
std::string ReadRealPage(const QString& name) {
    QFile file(QStringLiteral(KIVO_TEST_DIR "/fixtures/real/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    const QByteArray bytes = file.readAll();
    // Passing the size keeps any zero byte in the page; building from the pointer alone would stop
    // at the first one.
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string ReadModernPage(const QString& name) {
    QFile file(QStringLiteral(KIVO_TEST_DIR "/fixtures/modern/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Turns the UTF-8 lines into a QStringList, so that QCOMPARE can set them against a data column
// and print the differing entry.
QStringList ToQt(const std::vector<std::string>& lines) {
    QStringList out;
    for (const auto& l : lines)
        out << QString::fromStdString(l);
    return out;
}

} // namespace

// QTest runs the private slots as tests and calls a slot named with the suffix _data first, to
// fill the rows its partner fetches. A renamed test therefore needs its _data slot renamed with
// it.
class TestItemText : public QObject {
    Q_OBJECT
private slots:
    void lines_data() {
        QTest::addColumn<bool>("watchPage");
        QTest::addColumn<bool>("isPlaylist");
        QTest::addColumn<QString>("metaAge");
        QTest::addColumn<QString>("videoCount");
        QTest::addColumn<QStringList>("lines");

        const QString title = "Tom & Jerry <3";
        const QString body = "Fish & chips\nsecond";
        QTest::newRow("listing video") << false << false << "2 years ago"
                                       << ""
                                       << QStringList{title, "",
                                                      "3:05 | O'Brien \"TV\" - 2 years ago :: "
                                                      "1,234 views",
                                                      "", body};
        QTest::newRow("related video: no age, no separator")
            << true << false << ""
            << "" << QStringList{title, "", "3:05 | O'Brien \"TV\" :: 1,234 views", "", body};
        // On a watch page the " - " before the age is dropped even when there is an age, so
        // uploader and age run together. The watch page flag decides this, not an empty age.
        QTest::newRow("watch page item with an age")
            << true << false << "1 day ago"
            << ""
            << QStringList{title, "", "3:05 | O'Brien \"TV\"1 day ago :: 1,234 views", "", body};
        // Blanks, tabs and line breaks are cut from both ends of the count: " \t\n25 videos\r\n "
        // gives "25 videos". The sample's length, age, views and description are all set here, yet
        // none of them shows for a playlist.
        QTest::newRow("playlist item: three lines, trimmed count")
            << false << true << "2 years ago"
            << " \t\n25 videos\r\n " << QStringList{title, "", "O'Brien \"TV\" - 25 videos"};
        QTest::newRow("playlist item on a watch page keeps its dash")
            << true << true << ""
            << "7" << QStringList{title, "", "O'Brien \"TV\" - 7"};
        QTest::newRow("inner blanks of the count stay")
            << false << true << ""
            << "  1 2  " << QStringList{title, "", "O'Brien \"TV\" - 1 2"};
    }
    // A marked video says so after its uploader line; a playlist has no marks to show.
    void marksLine_data() {
        QTest::addColumn<VideoMarks>("marks");
        QTest::addColumn<QString>("line"); // empty: no line added
        VideoMarks live;
        live.live = true;
        live.watching = "1.2K watching";
        VideoMarks premiere;
        premiere.upcoming = true;
        premiere.premieres = "Premieres 7/1/26, 5:00 PM";
        VideoMarks members;
        members.members_only = true;
        VideoMarks gone;
        gone.unavailable = true;
        // Default marks must leave the usual five lines untouched; each marked row below has six.
        QTest::newRow("plain") << VideoMarks{} << "";
        QTest::newRow("live") << live << "LIVE \u00b7 1.2K watching";
        QTest::newRow("premiere") << premiere << "Premieres 7/1/26, 5:00 PM";
        QTest::newRow("members") << members << "Members only";
        QTest::newRow("unavailable") << gone << "Unavailable";
    }
    void marksLine() {
        QFETCH(VideoMarks, marks);
        QFETCH(QString, line);
        ytsrcblk item = Video();
        item.marks = marks;
        // The marks line belongs right after the details and before the blank that precedes the
        // description, so the expected list is built in that order.
        QStringList expected{"Tom & Jerry <3", "",
                             "3:05 | O'Brien \"TV\" - 2 years ago :: 1,234 views"};
        if (!line.isEmpty())
            expected << line;
        expected << ""
                 << "Fish & chips\nsecond";
        QCOMPARE(ToQt(ItemLines(item, false)), expected);
    }

    void lines() {
        QFETCH(bool, watchPage);
        QFETCH(bool, isPlaylist);
        QFETCH(QString, metaAge);
        QFETCH(QString, videoCount);
        QFETCH(QStringList, lines);

        // Only the fetched fields replace those of the sample; title, uploader, length, views and
        // description in the expected lines come from Video().
        ytsrcblk item = Video();
        item.is_playlist = isPlaylist;
        item.meta_age = metaAge.toStdString();
        item.video_count = videoCount.toStdString();
        QCOMPARE(ToQt(ItemLines(item, watchPage)), lines);
    }

    // The records hold plain text: a title that reads "&amp;" on the page is shown so, and no
    // field is decoded a second time.
    void storedFieldsNotDecoded_data() {
        QTest::addColumn<bool>("isPlaylist");
        QTest::addColumn<QString>("third");
        QTest::newRow("video") << false << "&amp;1 | a&amp;b - &lt;age :: &gt;views";
        QTest::newRow("playlist") << true << "a&amp;b - &amp;5";
    }
    void storedFieldsNotDecoded() {
        QFETCH(bool, isPlaylist);
        QFETCH(QString, third);
        ytsrcblk item;
        item.is_playlist = isPlaylist;
        // Shows how often a text was decoded: one pass would turn it into "A&amp;" and a second
        // into "A&". Only an untouched field still equals the original.
        item.title = "&#65;&amp;amp;";
        item.uploader = "a&amp;b";
        item.duration = "&amp;1";
        item.meta_age = "&lt;age";
        item.meta_views = "&gt;views";
        item.video_count = "&amp;5";
        item.description = "&quot;quoted&quot;";
        const QStringList got = ToQt(ItemLines(item, false));
        QCOMPARE(got.at(0), QString("&#65;&amp;amp;"));
        QCOMPARE(got.at(2), third);
        // A playlist gives three lines, so index 4 exists only for a video.
        if (!isPlaylist)
            QCOMPARE(got.at(4), QString("&quot;quoted&quot;"));
    }

    // The List window's caption carries the playlist title of the page; the title bar must
    // show it as written, including Qt's "[*]" modified-mark placeholder.
    void listCaptionShowsPlaylistTitleAsWritten_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "Cats & dogs";
        QTest::newRow("placeholder") << "Best [*] of 2019";
        QTest::newRow("doubled placeholder") << "a[*][*]b";
    }
    void listCaptionShowsPlaylistTitleAsWritten() {
        QFETCH(QString, title);
        TForm5 list;
        list.winId(); // the title bar text is set on the native window
        TAB t;
        t.playlist_title = title.toStdString();
        t.video_code = "b&list=PL1";
        t.playlist = {{"a&list=PL1", "U", "A"}, {"b&list=PL1", "U", "B"}};
        // The position counts from 0 while the caption counts from 1: position 1 of two entries
        // reads "2/2".
        t.playlist_pos = 1;
        list.RefillList(t);
        QVERIFY(list.windowHandle());
        // Compares the native window's title, because QWidget's windowTitle() returns the text
        // with its placeholders still in it. Qt drops a single "[*]" and shows a doubled one as
        // one, so "a[*][*]b" passed on as it is would appear as "a[*]b".
        QCOMPARE(list.windowHandle()->title(), title + " - 2/2");
    }

    // The index is the item's place, from 0, among the items scraped from that page. A scraper
    // that skips or adds an item shifts it, and the row then compares a different item.
    void itemLinesOfRealItems_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("watch");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("listing video, entities in uploader and description")
            << "search-ampatuanmassacre-2020.html" << false << 3
            << QStringList{
                   "Ampatuan Massacre Verdict: Reaksyon ng mga Kaanak", "",
                   "2:03 | AlterMidya - People's Alternative Media Network - 2 months ago :: "
                   "95 views",
                   "",
                   "\"Parang nabunutan kami ng tinik sa aming puso. Yung durog na durog, parang "
                   "biglang nabuo..\" Panoorin ang reaksyon ng mga\u00a0..."};
        QTest::newRow("listing playlist")
            << "search-q2-2017-arizona-west-regional-2019.html" << false << 0
            << QStringList{"2017 Arizona West Regional", "", "Plasma Robotics - 99 videos"};
        QTest::newRow("listing mix without channel link")
            << "search-superman-2020-fi.html" << false << 18
            << QStringList{"Mix \u2013 Superman Theme", "", "YouTube - Yli 50\u00a0videota"};
        // A related video has no age: nothing stands between the uploader and " :: ".
        QTest::newRow("related video")
            << "watch-N4bU1i-XAxE-live-2017.html" << true << 0
            << QStringList{"April the Giraffe Finally Gives Birth!!! April "
                           "15th, 2017",
                           "", "15:01 | RaceForSeis :: 923,872 views", "", ""};
        // The count is padded with line breaks in this page; the box shows it trimmed.
        QTest::newRow("related playlist, padded count")
            << "watch-_HSylqgVYQI-2015.html" << true << 4
            << QStringList{"Just The Cat", "", "by FlippyCat - 25 videos"};
    }

    // What the item boxes show for items cut out of captured pages.
    void itemLinesOfRealItems() {
        QFETCH(QString, file);
        QFETCH(bool, watch);
        QFETCH(int, index);
        QFETCH(QStringList, lines);
        const std::string page = ReadRealPage(file);
        // A watch page also needs its video code, which is cut from the file name: skipping the 6
        // characters of "watch-" and taking 11 gives "N4bU1i-XAxE" from
        // "watch-N4bU1i-XAxE-live-2017.html". New watch fixtures must keep this naming.
        const PageResult r =
            watch ? ScrapeWatch(page, file.mid(6, 11).toStdString()) : ScrapeListing(page);
        // Guards the indexing below; a negative index turns into a huge unsigned value and fails
        // here too.
        QVERIFY(std::size_t(index) < r.items.size());
        QStringList got;
        for (const std::string& line : ItemLines(r.items[std::size_t(index)], watch))
            got << QString::fromStdString(line);
        QCOMPARE(got, lines);
    }

    // Rows of today's pages show their texts exactly, "&" and all.
    void itemLinesOfModernRows() {
        PageResult r = ReadListingPage(ReadModernPage("search-api-cirque-2026-01.json"),
                                       "https://www.youtube.com/results?q=cirque%20du%20soleil");
        QCOMPARE(
            ItemLines(r.items[0], false),
            (std::vector<std::string>{
                "60\u00a0minutes sp\u00e9cial | Cirque du Soleil | ALEGR\u00cdA, BAZZAR, ECHO", "",
                "59:45 | Cirque du Soleil - 1 year ago :: 1,440,528 views", "",
                "D\u00e9couvrez des num\u00e9ros palpitants tir\u00e9s d'ECHO, Alegr\u00eda et "
                "BAZZAR. Profitez d'une vue imprenable sur la planche sautoir ..."}));
        QCOMPARE(
            ItemLines(r.items[2], false)[0],
            std::string("SP\u00c9CIAL 60 MINUTES | Amaluna, LUZIA & Nouvelle Exp\u00e9rience | "
                        "Cirque du Soleil"));

        // The code passed in keeps its "&list=" part, since this page was opened inside a mix.
        r = ReadWatchPage(ReadModernPage("next-api-watch-in-mix-2026-01.json"),
                          "FAqYW76GLPA&list=RDFAqYW76GLPA");
        QCOMPARE(ItemLines(r.items[5], true),
                 (std::vector<std::string>{"Unas electro pa estudiar relax", "",
                                           "Alex Picon - 25 videos"}));
        QCOMPARE(ItemLines(r.items[0], true)[2],
                 std::string("1:05:15 | Visual Melodies :: 7.8m views"));

        // A channel has no length, age or views: its handle and subscribers instead.
        r = ReadListingPage(ReadModernPage("search-api-channels-filter-2026-01.json"),
                            "https://www.youtube.com/results?q=bbc");
        const std::vector<std::string> channel = ItemLines(r.items[0], false);
        // Comes before the indexing: a failed QCOMPARE leaves the test, so channel[4] is never
        // read from a shorter list.
        QCOMPARE(channel.size(), std::size_t(5));
        QCOMPARE(channel[0], std::string("BBC News"));
        QCOMPARE(channel[2], std::string("@BBCNews - 19.1m subscribers"));
        QVERIFY(channel[4].starts_with("Breaking news, live updates"));
        // A channel record with no handle set: the subscribers, held in meta_views, come first and
        // the video count follows after " - ". The title is empty too, yet the details stay at
        // index 2.
        ytsrcblk older;
        older.kind = ItemKind::Channel;
        older.meta_views = "2M subscribers";
        older.video_count = "300 videos";
        QCOMPARE(ItemLines(older, false)[2], std::string("2M subscribers - 300 videos"));
    }
};

// Supplies main() with a QApplication, which the list window needs as a widget.
QTEST_MAIN(TestItemText)
#include "test_item_text.moc"
