/*
 * Feeds whole result pages to ScrapeListing and checks the items, pager buttons, title and failure
 * flag that come back. Small builders assemble the pages: Lockup makes an entry, PagerLink and
 * Pager make the navigation, and Page wraps both in a document, so a row spells out just the
 * markup it is about. Results are flattened to strings by Codes, Buttons and Dump before they are
 * compared, which makes order part of each check and keeps failure messages readable. The order
 * the rows pin down is title first, then the list, then the pager, with a failure in the list
 * keeping what was read before it.
 */
#include "scrape/listing_scraper.h"

#include <QTest>
#include <string>

using namespace kivo;

// Lets a ytsrcblk travel in a QVariant, which addColumn and QFETCH need for the expected column.
// It has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(kivo::ytsrcblk)

namespace {

// Passing the size keeps zero bytes, at which a plain C string conversion would stop.
std::string S(const QByteArray& b) {
    return std::string(b.constData(), std::size_t(b.size()));
}
QByteArray B(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// A minimal video lockup: a watch link that is also the tile link.
std::string Lockup(const std::string& code, const std::string& title = "T") {
    // Code and title go into the markup as given, so a caller has to pass them already escaped.
    // The title is written twice, as attribute and as link text.
    return "<li><div class=\"yt-lockup yt-lockup-tile yt-lockup-video\"><h3><a href=\"/watch?v=" +
           code + "\" class=\"yt-uix-tile-link yt-ui-ellipsis\" title=\"" + title + "\">" + title +
           "</a></h3></div></li>\n";
}

// The links must not contain a closing div, since the scraper takes the first one as the end of
// the pager.
std::string Pager(const std::string& links) {
    return "<div class=\"branded-page-box search-pager  spf-link \">" + links + "</div>";
}

// The query is written raw, so tests pass "q=x&amp;page=2" and expect "q=x&page=2" back. The label
// sits in a span because captions are read from there.
std::string PagerLink(const std::string& query, const std::string& label) {
    return "<a  href=\"/results?" + query +
           "\" class=\"yt-uix-button yt-uix-sessionlink\"><span class=\"yt-uix-button-content\">" +
           label + "</span></a>\n";
}

// Entries have to bring their own li tags. The pager is placed after the closing ol, outside the
// list, and the default head yields the title "Q - YT".
std::string Page(const std::string& entries, const std::string& pager = "",
                 const std::string& head = "<title>Q - YT</title>") {
    return "<!DOCTYPE html><html><head>" + head +
           "</head><body><ol id=\"item-section-42\" class=\"item-section\">\n" + entries +
           "</ol>\n" + pager + "</body></html>";
}

// Keeps the order of the items and gives an empty string when there are none.
QString Codes(const PageResult& r) {
    QStringList codes;
    for (const ytsrcblk& item : r.items)
        codes << QString::fromStdString(item.code);
    return codes.join(',');
}

// Writes each button as query|caption, with a star for the page being shown: "|1*" is the current
// page 1, which has no query.
QString Buttons(const PageResult& r) {
    QStringList out;
    for (const ytbtn& b : r.buttons)
        out << QString::fromStdString(b.query + "|" + b.caption + (b.current ? "*" : ""));
    return out.join(',');
}

// Every field of a record on one line, so a failure shows the whole difference.
QString Dump(const ytsrcblk& i) {
    // The fields test compares nothing but this text, so a field added to ytsrcblk goes unchecked
    // until it is added here too.
    return QString::fromStdString("code=" + i.code + "\ntitle=" + i.title +
                                  "\nuploader=" + i.uploader + "\nmeta_age=" + i.meta_age +
                                  "\nmeta_views=" + i.meta_views +
                                  "\ndescription=" + i.description + "\nthumb_url=" + i.thumb_url +
                                  "\nduration=" + i.duration + "\nvideo_count=" + i.video_count +
                                  "\nis_playlist=" + (i.is_playlist ? "1" : "0"));
}

// Holds every field a video can have, plus distractions: a src that is only a placeholder image
// beside the real data-thumb, a second watch link with no title attribute, and tags and references
// inside the description.
const char* kFullVideo =
    "<li><div class=\"yt-lockup yt-lockup-tile yt-lockup-video vve-check\">"
    "<div class=\"yt-lockup-thumbnail\"><a href=\"/watch?v=abc123\" class=\"thumb\">"
    "<img src=\"/yts/img/pixel.gif\" data-thumb=\"//i.ytimg.com/vi/abc123/hq.jpg?a=1&amp;b=2\" "
    "width=\"196\"><span class=\"video-time\" aria-hidden=\"true\">4:05</span></a></div>"
    "<div class=\"yt-lockup-content\"><h3 class=\"yt-lockup-title \"><a href=\"/watch?v=abc123\" "
    "class=\"yt-uix-tile-link yt-ui-ellipsis\" aria-x=\"1\" title=\"Fish &amp; Chips\">Fish "
    "&amp; Chips</a></h3><div class=\"yt-lockup-byline \">by <a href=\"/user/someone\" "
    "class=\"g\">Some One</a></div><div class=\"yt-lockup-meta \"><ul "
    "class=\"yt-lockup-meta-info\"><li>2 years ago</li><li>1,234 views</li></ul></div>"
    "<div class=\"yt-lockup-description yt-ui-ellipsis\" dir=\"ltr\">A <b>great</b> video "
    "&amp; more</div></div></div></li>";

// Differs from the video where the scraper has to behave differently: the watch address carries a
// list, the image has only a src, and the title attribute says more than the link text, which
// shows that the attribute is what gets read.
const char* kPlaylist =
    "<li><div class=\"yt-lockup yt-lockup-tile yt-lockup-playlist\"><a "
    "href=\"/watch?v=Xy1&amp;list=PL1\" class=\"t\"><img src=\"//i.ytimg.com/vi/Xy1/a.jpg\" "
    "width=\"246\" ><span class=\"formatted-video-count-label\"><b>99</b> videos</span></a>"
    "<h3><a href=\"/watch?v=Xy1&amp;list=PL1\" class=\"yt-uix-tile-link\" title=\"Mix &#39;18\">"
    "Mix</a></h3><div class=\"yt-lockup-byline \">by <a href=\"/channel/UC9\" class=\"s\">"
    "Chan</a></div><div class=\"yt-lockup-meta \"><ul class=\"yt-lockup-meta-info\"><li>Updated "
    "today</li><li>View full playlist</li></ul></div></div></li>";

} // namespace

// Each test reads just the columns its own data slot declares, so rows can be added to one table
// without touching the others.
class TestListingScraper : public QObject {
    Q_OBJECT

private slots:
    void isPageNumber_data();
    void isPageNumber();
    void itemLimit_data();
    void itemLimit();
    void skippedEntries_data();
    void skippedEntries();
    void fields_data();
    void fields();
    void pageTitle_data();
    void pageTitle();
    void failures_data();
    void failures();
    void nestedLists_data();
    void nestedLists();
    void pager_data();
    void pager();
};

void TestListingScraper::isPageNumber_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("number");
    // No character breaks the rule, so empty text passes. Code that needs a real page number has
    // to check for emptiness itself, as the pager row with an empty disabled button shows.
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("one") << QByteArray("1") << true;
    // Only the characters are looked at, not the value, so leading zeros pass.
    QTest::newRow("zeros") << QByteArray("007") << true;
    QTest::newRow("word") << QByteArray("Next") << false;
    QTest::newRow("digit and letter") << QByteArray("1a") << false;
    QTest::newRow("blank") << QByteArray(" 1") << false;
    QTest::newRow("minus") << QByteArray("-1") << false;
    QTest::newRow("arrow") << QByteArray("\xC2\xBB") << false;
    // A digit in Unicode but two non-ASCII bytes here; only 0 to 9 are accepted.
    QTest::newRow("arabic-indic digit") << QByteArray("\xD9\xA1") << false;
}

void TestListingScraper::isPageNumber() {
    QFETCH(QByteArray, text);
    QFETCH(bool, number);
    QCOMPARE(IsPageNumber(S(text)), number);
}

// The cap is 20 items. Rows on both sides of it, 20 and 21 entries, catch a limit that is off by
// one.
void TestListingScraper::itemLimit_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("items");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("twenty") << 20 << 20;
    QTest::newRow("twenty-one") << 21 << 20;
    QTest::newRow("twenty-five") << 25 << 20;
}

void TestListingScraper::itemLimit() {
    QFETCH(int, entries);
    QFETCH(int, items);
    std::string list;
    // Numbered codes make the position visible: with 25 entries the result has to run from v1 to
    // v20, so the surplus is dropped from the end.
    for (int i = 1; i <= entries; ++i)
        list += Lockup("v" + std::to_string(i));
    PageResult r = ScrapeListing(Page(list, Pager(PagerLink("q=x&amp;page=2", "2"))));
    QVERIFY(!r.failed);
    QCOMPARE(int(r.items.size()), items);
    // front() and back() are undefined on an empty vector, so the row without entries skips them.
    if (items > 0) {
        QCOMPARE(r.items.front().code, std::string("v1"));
        QCOMPARE(r.items.back().code, "v" + std::to_string(items));
    }
    // The pager is read whether or not the list was cut off.
    QCOMPARE(Buttons(r), QString("q=x&page=2|2"));
}

void TestListingScraper::skippedEntries_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("codes");
    // The channel class rules the entry out even though it has a usable watch link.
    QTest::newRow("channel with watch link")
        << QByteArray("<li><div class=\"yt-lockup yt-lockup-channel\"><a href=\"/watch?v=ch1\" "
                      "class=\"yt-uix-tile-link\" title=\"C\">C</a></div></li>")
        << "a,b";
    // The checkout button alone decides here; link and title would otherwise make this a valid
    // item.
    QTest::newRow("paid")
        << QByteArray("<li><div class=\"yt-lockup\"><a href=\"/watch?v=paid\" title=\"P\">P</a>"
                      "<button class=\"ypc-checkout-button\">Buy</button></div></li>")
        << "a,b";
    QTest::newRow("no watch link")
        << QByteArray("<li><div class=\"yt-lockup\"><a href=\"/channel/UC1\">X</a></div></li>")
        << "a,b";
    // The link is matched with a blank before href, so a newline in that place leaves the entry
    // without a watch link.
    QTest::newRow("watch link without leading blank")
        << QByteArray("<li><a\nhref=\"/watch?v=nl\">X</a></li>") << "a,b";
    QTest::newRow("plain text entry") << QByteArray("<li>Did you mean</li>") << "a,b";
    // Counterpart to the rows above: an ordinary entry in the same position does come through.
    QTest::newRow("kept") << QByteArray(Lockup("mid").c_str()) << "a,mid,b";
}

void TestListingScraper::skippedEntries() {
    QFETCH(QByteArray, entry);
    QFETCH(QString, codes);
    // The neighbours show that a skipped entry neither ends the list nor disturbs the entry after
    // it.
    PageResult r = ScrapeListing(Page(Lockup("a") + S(entry) + Lockup("b")));
    QVERIFY(!r.failed);
    QCOMPARE(Codes(r), codes);
}

void TestListingScraper::fields_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<ytsrcblk>("expected");

    ytsrcblk full;
    full.code = "abc123";
    full.title = "Fish & Chips";
    full.uploader = "Some One";
    full.meta_age = "2 years ago";
    full.meta_views = "1,234 views";
    full.description = "A great video & more";
    // An address starting with // gets "https:" in front. Its &amp; stays encoded, unlike the one
    // in a code or title.
    full.thumb_url = "https://i.ytimg.com/vi/abc123/hq.jpg?a=1&amp;b=2";
    full.duration = "4:05";
    QTest::newRow("every field of a video") << QByteArray(kFullVideo) << full;

    ytsrcblk playlist;
    // The code is everything after "v=" up to the closing quote, decoded, so the list parameter
    // stays part of it.
    playlist.code = "Xy1&list=PL1";
    playlist.is_playlist = true;
    playlist.title = "Mix '18";
    playlist.uploader = "Chan";
    // For a playlist the first meta entry, "Updated today", is left out and meta_age stays empty,
    // while the second still fills meta_views.
    playlist.meta_views = "View full playlist";
    playlist.thumb_url = "https://i.ytimg.com/vi/Xy1/a.jpg";
    playlist.video_count = "99 videos";
    QTest::newRow("playlist: decoded code, no meta_age") << QByteArray(kPlaylist) << playlist;

    ytsrcblk src;
    src.code = "s1";
    src.thumb_url = "https://i.ytimg.com/vi/s1/default.jpg";
    QTest::newRow("src used without data-thumb")
        << QByteArray("<li><a href=\"/watch?v=s1\"><img width=\"1\" "
                      "src=\"//i.ytimg.com/vi/s1/default.jpg\"></a></li>")
        << src;

    // Copying src leaves the thumbnail as the one difference. An address that already has a scheme
    // is passed through, so http is not turned into https.
    ytsrcblk absolute = src;
    absolute.thumb_url = "http://example.invalid/x.jpg";
    QTest::newRow("absolute src kept")
        << QByteArray("<li><a href=\"/watch?v=s1\"><img src=\"http://example.invalid/x.jpg\">"
                      "</a></li>")
        << absolute;

    // The first img has no address, and the search does not move on to the second, so the
    // thumbnail stays empty.
    ytsrcblk second_img = src;
    second_img.thumb_url = "";
    QTest::newRow("only the first image tag counts")
        << QByteArray("<li><a href=\"/watch?v=s1\"><img alt=\"\"><img src=\"//a/b.jpg\"></a></li>")
        << second_img;

    // Shared by two rows with the links in opposite order: the channel link wins by kind, not by
    // position.
    ytsrcblk channel_first;
    channel_first.code = "u1";
    channel_first.uploader = "The Channel";
    QTest::newRow("channel link beats user link")
        << QByteArray("<li><a href=\"/watch?v=u1\">x</a><div class=\"yt-lockup-byline\">"
                      "<a href=\"/user/someone\">A User</a> <a href=\"/channel/UC1\" "
                      "class=\"c\">The Channel</a></div></li>")
        << channel_first;
    QTest::newRow("channel link first, user link later")
        << QByteArray("<li><a href=\"/watch?v=u1\">x</a><a href=\"/channel/UC1\">The "
                      "Channel</a><a href=\"/user/someone\">A User</a></li>")
        << channel_first;

    // A byline without a user or channel link gives the fixed name "YouTube"; its own text,
    // "Topic", is not used.
    ytsrcblk byline;
    byline.code = "y1";
    byline.uploader = "YouTube";
    QTest::newRow("byline without links")
        << QByteArray("<li><a href=\"/watch?v=y1\">x</a><div class=\"yt-lockup-byline\">"
                      "Topic</div></li>")
        << byline;

    // A watch link is enough to make an item. Missing markers leave their fields empty and are not
    // a failure.
    ytsrcblk bare;
    bare.code = "b1";
    QTest::newRow("no field markers")
        << QByteArray("<li><a href=\"/watch?v=b1\">x</a></li>") << bare;

    // A single meta entry counts as the age, and meta_views stays empty.
    ytsrcblk one_meta;
    one_meta.code = "m1";
    one_meta.meta_age = "Streamed live";
    QTest::newRow("one meta entry")
        << QByteArray("<li><a href=\"/watch?v=m1\">x</a><ul class=\"yt-lockup-meta-info\">"
                      "<li>Streamed live</li></ul></li>")
        << one_meta;

    // The duration is copied as it stands, tags included, whereas the uploader has its references
    // decoded.
    ytsrcblk raw;
    raw.code = "r1";
    raw.duration = "<b>1:00</b>";
    raw.uploader = "A & B";
    QTest::newRow("duration keeps its tags, uploader decoded")
        << QByteArray("<li><a href=\"/watch?v=r1\">x</a><span class=\"video-time\"><b>1:00</b>"
                      "</span><a href=\"/user/ab\">A &amp; B</a></li>")
        << raw;
}

void TestListingScraper::fields() {
    QFETCH(QByteArray, entry);
    QFETCH(ytsrcblk, expected);
    PageResult r = ScrapeListing(Page(S(entry)));
    QVERIFY(!r.failed);
    // QCOMPARE leaves the function on a mismatch, so items[0] below is reached only when it
    // exists.
    QCOMPARE(r.items.size(), std::size_t(1));
    QCOMPARE(Dump(r.items[0]), Dump(expected));
}

void TestListingScraper::pageTitle_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("decoded") << QByteArray("<title>Fish &amp; Chips - YT</title>")
                             << QByteArray("Fish & Chips - YT");
    QTest::newRow("not trimmed") << QByteArray("<title>\n  x  \n</title>")
                                 << QByteArray("\n  x  \n");
    // Without a complete title element the result falls back to "YT SEARCH". An empty element is
    // complete, so the last row expects an empty title and not the fallback.
    QTest::newRow("missing") << QByteArray("<meta charset=\"utf-8\">") << QByteArray("YT SEARCH");
    QTest::newRow("unclosed") << QByteArray("<title>x") << QByteArray("YT SEARCH");
    QTest::newRow("empty") << QByteArray("<title></title>") << QByteArray("");
}

void TestListingScraper::pageTitle() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, title);
    PageResult r = ScrapeListing(Page(Lockup("a"), "", S(head)));
    QCOMPARE(B(r.page_title), title);
    // A missing title is not an error: status is 0 in these rows whether or not the fallback was
    // used.
    QCOMPARE(r.status, 0);
}

void TestListingScraper::failures_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QByteArray>("title");

    const std::string pager = Pager(PagerLink("q=x&amp;page=2", "2"));
    QTest::newRow("empty page") << QByteArray() << true << "" << QByteArray("YT SEARCH");
    // The title was read before the list was looked for, so it survives the failure.
    QTest::newRow("no item-section")
        << B("<title>U</title><ol class=\"items\">" + Lockup("a") + "</ol>" + pager) << true << ""
        << QByteArray("U");
    QTest::newRow("no > after item-section")
        << QByteArray("<title>U</title> item-section") << true << "" << QByteArray("U");
    // The entry itself is complete, yet nothing is returned: the end of the list has to be found
    // before any entry is read.
    QTest::newRow("no closing ol")
        << B("<title>U</title><ol class=\"item-section\">" + Lockup("a") + pager) << true << ""
        << QByteArray("U");
    // Entries are stored one by one, so a and b remain when the third turns out to have no end.
    QTest::newRow("entry without closing li keeps earlier items")
        << B(Page(Lockup("a") + Lockup("b") + "<li><a href=\"/watch?v=c\">broken", pager)) << true
        << "a,b" << QByteArray("Q - YT");
    // Entries past the twentieth are still walked though no longer stored, so an unclosed one
    // after the limit sets failed while the 20 items stay.
    QTest::newRow("unclosed entry after the limit still fails") << [] {
        std::string list;
        for (int i = 0; i < 20; ++i)
            list += Lockup("a");
        return B(Page(list + "<li>x"));
    }() << true << "a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a" << QByteArray("Q - YT");
    // An empty result is not a failure; the pager is still read.
    QTest::newRow("no usable entry completes")
        << B(Page("<li>nothing</li>", pager)) << false << "" << QByteArray("Q - YT");
}

// Rows that complete are expected to have exactly one button, so a new row of that kind needs a
// pager with a single link.
void TestListingScraper::failures() {
    QFETCH(QByteArray, page);
    QFETCH(bool, failed);
    QFETCH(QString, codes);
    QFETCH(QByteArray, title);
    PageResult r = ScrapeListing(S(page));
    QCOMPARE(r.failed, failed);
    QCOMPARE(Codes(r), codes);
    QCOMPARE(B(r.page_title), title);
    // A failure ends the scrape before the pager.
    if (failed)
        QVERIFY(r.buttons.empty());
    else
        QCOMPARE(int(r.buttons.size()), 1);
}

void TestListingScraper::nestedLists_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QByteArray>("first_duration");

    // Open li tags are counted: 1, 2 at the inner one, back to 1, and 0 at the outer close.
    // Stopping at the first closing li would lose the duration, which comes after the inner list.
    QTest::newRow("inner list: entry ends at the li after the inner one")
        << QByteArray("<li><a href=\"/watch?v=n1\">x</a><ul><li>inner</li></ul><span "
                      "class=\"video-time\">2:00</span></li><li><a href=\"/watch?v=n2\">y</a></li>")
        << "n1,n2" << QByteArray("2:00");
    QTest::newRow("two inner items")
        << QByteArray("<li><a href=\"/watch?v=n1\">x</a><ul><li>1</li><li>2</li></ul><span "
                      "class=\"video-time\">3:00</span></li>")
        << "n1" << QByteArray("3:00");
    // "<link" begins with "<li" and raises the count to 2. The first closing li brings it back to
    // 1, so the span still belongs to n1 and the second one ends the entry.
    QTest::newRow("li-prefixed tag counts as nesting")
        << QByteArray("<li><a href=\"/watch?v=n1\">x</a><link rel=\"a\"></li><span "
                      "class=\"video-time\">4:00</span></li>")
        << "n1" << QByteArray("4:00");
    // The inner closing ol must not be taken for the end of the section, or o2 would be lost.
    QTest::newRow("inner ordered list inside the section")
        << QByteArray("<li><a href=\"/watch?v=o1\">x</a><ol><li>in</li></ol></li>"
                      "<li><a href=\"/watch?v=o2\">y</a></li>")
        << "o1,o2" << QByteArray("");
    // The watch link may sit deeper than the entry's own li, and s1 is reported once, not again
    // for the inner li.
    QTest::newRow("shelf of items in an outer li")
        << QByteArray("<li><div class=\"shelf\"><ol><li><a href=\"/watch?v=s1\">x</a></li></ol>"
                      "</div></li><li><a href=\"/watch?v=o2\">y</a></li>")
        << "s1,o2" << QByteArray("");
}

void TestListingScraper::nestedLists() {
    QFETCH(QByteArray, list);
    QFETCH(QString, codes);
    QFETCH(QByteArray, first_duration);
    PageResult r = ScrapeListing(Page(S(list)));
    QVERIFY(!r.failed);
    QCOMPARE(Codes(r), codes);
    // front() is valid because each row expects at least one code and the comparison above returns
    // on a mismatch.
    QCOMPARE(B(r.items.front().duration), first_duration);
}

void TestListingScraper::pager_data() {
    QTest::addColumn<QByteArray>("pager");
    QTest::addColumn<QString>("buttons");

    // A caption that is no number becomes an arrow: "Next »" after the page numbers turns into
    // ">", and in the following row "« Previous" ahead of them turns into "<".
    QTest::newRow("numbers and next")
        << B(Pager(PagerLink("q=a&amp;page=1", "1") + PagerLink("q=a&amp;page=2", "2") +
                   PagerLink("q=a&amp;page=3", "3") + PagerLink("q=a&amp;page=4", "Next »")))
        << "q=a&page=1|1,q=a&page=2|2,q=a&page=3|3,q=a&page=4|>";
    QTest::newRow("previous first")
        << B(Pager(PagerLink("q=a&amp;page=1", "« Previous") + PagerLink("q=a&amp;page=1", "1") +
                   PagerLink("q=a&amp;page=3", "Next")))
        << "q=a&page=1|<,q=a&page=1|1,q=a&page=3|>";
    // The page being shown has no link, so it comes from a disabled button with a number: the
    // query is empty and current is set.
    QTest::newRow("page shown is a disabled button")
        << B(Pager("<button class=\"b\" disabled=\"True\"><span>1</span></button>" +
                   PagerLink("sp=SBTq&amp;search_query=x", "2") + PagerLink("q=n", "Next")))
        << "|1*,sp=SBTq&search_query=x|2,q=n|>";
    // Links and the disabled button are reported in page order, so the current page lands between
    // its neighbours and is not put first or last.
    QTest::newRow("page shown between the arrows")
        << B(Pager(PagerLink("q=a&amp;page=1", "« Previous") +
                   "<button disabled><span>2</span></button>" + PagerLink("q=a&amp;page=3", "3") +
                   PagerLink("q=a&amp;page=3", "Next")))
        << "q=a&page=1|<,|2*,q=a&page=3|3,q=a&page=3|>";
    // Three buttons fail for different reasons: the first is not disabled, the second has no
    // number and the third has an empty caption.
    QTest::newRow("other buttons are not pages")
        << B(Pager("<button class=\"b\"><span>1</span></button>"
                   "<button disabled><span>More</span></button>"
                   "<button disabled><span></span></button>" +
                   PagerLink("q=a", "2")))
        << "q=a|2";
    // The link owns the button inside it, giving one entry with a query and no star, rather than a
    // second entry for the current page.
    QTest::newRow("a button inside a link is the link's")
        << B(Pager("<a href=\"/results?q=a\"><button disabled><span>1</span></button></a>" +
                   PagerLink("q=b", "2")))
        << "q=a|1,q=b|2";
    // Captions come from a span only, so "more" is ignored. The empty caption is kept as it is and
    // not turned into an arrow.
    QTest::newRow("link without span keeps empty caption")
        << B(Pager("<a href=\"/results?q=a\">more</a>" + PagerLink("q=b", "Next"))) << "q=a|,q=b|>";
    // Any link in the pager yields a button; without a /results? address its query is empty, and
    // it is not marked current.
    QTest::newRow("link without results address")
        << B(Pager("<a href=\"/feed\"><span>7</span></a>")) << "|7";
    // The q=b link follows the pager's closing div and is therefore not part of it.
    QTest::newRow("pager ends at first closing div")
        << B(Pager(PagerLink("q=a", "1")) + PagerLink("q=b", "2")) << "q=a|1";
    QTest::newRow("no pager") << B(PagerLink("q=a", "1")) << "";
    QTest::newRow("empty pager") << B(Pager("")) << "";
}

void TestListingScraper::pager() {
    QFETCH(QByteArray, pager);
    QFETCH(QString, buttons);
    PageResult r = ScrapeListing(Page(Lockup("a"), S(pager)));
    // Holds for the rows without a pager too: its absence gives no buttons but does not fail the
    // scrape.
    QVERIFY(!r.failed);
    QCOMPARE(Buttons(r), buttons);
}

QTEST_GUILESS_MAIN(TestListingScraper)
#include "test_listing_scraper.moc"
