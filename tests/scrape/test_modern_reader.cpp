// The reader of today's pages on captured answers of the site (fixtures/modern/MANIFEST.md)
// and on small hand-made pages, and the choice between it and the classic scrapers.

#include "model/continuation.h"
#include "model/playlist_pos.h"
#include "model/site.h"
#include "scrape/listing_scraper.h"
#include "scrape/modern_page.h"
#include "scrape/watch_scraper.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace kivo;
using kivo::test::ReadBytes;

namespace {

// The names are relative to fixtures/modern and are read through Modern(). A year in a constant's
// name marks an older capture kept beside a newer one of the same kind of page, because the reader
// has to understand both shapes. A few more captures are named directly in capturedShapes_data.
const QString kSearch = "search-api-cirque-2026-01.json";
const QString kChannel = "browse-api-channel-videos-2026-05.json";
const QString kChannelMore = "browse-api-channel-videos-continuation-2026-05.json";
const QString kPlaylist = "browse-api-playlist-2026-01.json";
const QString kWatch = "next-api-watch-K4DyBUG242c-2026-06.json";
const QString kMix = "next-api-watch-in-mix-2026-01.json";
const QString kEmptyResults = "results-empty-query-2026-01.html";
const QString kShortsTab = "browse-api-channel-shorts-2026-01.json";
const QString kLiveTab = "browse-api-channel-live-2026-05.json";
const QString kPlaylistsTab = "browse-api-channel-playlists-2026-01.json";
const QString kAgeGate = "browse-api-channel-age-gate-2026-01.json";
const QString kChannelSearch = "search-api-channels-filter-2026-01.json";
const QString kShortsSearch = "search-api-shorts-2026-01.json";
const QString kShortsTab2024 = "browse-api-channel-shorts-2024-04.json";
const QString kRelatedMixes2024 = "next-api-watch-related-mixes-2024-04.json";
const QString kVideosTab2024 = "browse-api-channel-videos-2024-04.json";
const QString kPlaylistSearch = "search-api-playlists-filter-2026-01.json";
const QString kShortsPlaylist2024 = "browse-api-playlist-shorts-2024-04.json";
const QString kLiveTab2024 = "browse-api-channel-live-2024-04.json";
const QString kPlaylistsTab2024 = "browse-api-channel-playlists-2024-04.json";
const QString kWatchWithoutInfo = "next-api-watch-no-info-renderers-2026-06.json";
const QString kWatchBadgeRows = "next-api-watch-badge-rows-2026-06.json";

// The search text is taken from this address, not from the answer: hand-made answers that name no
// search still give "cirque du soleil", decoded from its %20 form. Tests that change this address
// have to change those expectations too.
const char* const kSearchAddress = "https://www.youtube.com/results?q=cirque%20du%20soleil";
// This also serves as the address of hand-made channel pages and of the pages without rows, where
// its handle plays no part in what is expected.
const char* const kChannelAddress = "https://www.youtube.com/@creativecommons/videos";
const char* const kPlaylistAddress =
    "https://www.youtube.com/playlist?list=PLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr";
// A watch code is a video id, optionally followed by "&list=" and a list id. Whether the list part
// is there decides if the reader fills the playlist panel.
const char* const kMixCode = "FAqYW76GLPA&list=RDFAqYW76GLPA";

// An empty result is treated as a missing file. The run is ended with qFatal because this helper
// returns a string and is also called while test data is being built, where a QVERIFY could not
// return from it.
std::string Modern(const QString& name) {
    const QByteArray bytes = ReadBytes(KIVO_TEST_DIR "/fixtures/modern/" + name);
    if (bytes.isEmpty())
        qFatal("cannot read fixture %s", qPrintable(name));
    return bytes.toStdString();
}

// The older HTML pages live in their own directory, fixtures/real. They go through the same entry
// points as today's pages, and classicPagesUnchanged compares the outcome with the classic
// scrapers called directly.
std::string Classic(const QString& name) {
    const QByteArray bytes = ReadBytes(KIVO_TEST_DIR "/fixtures/real/" + name);
    if (bytes.isEmpty())
        qFatal("cannot read fixture %s", qPrintable(name));
    return bytes.toStdString();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Captions are compared as one list, so a test checks the order and the number of the buttons
// together with their texts.
QStringList Captions(const PageResult& r) {
    QStringList captions;
    for (const ytbtn& button : r.buttons)
        captions << Q(button.caption);
    return captions;
}

// Good for pages of videos and playlists. A channel row has an empty code, so tests whose pages
// may hold channels use Targets() instead.
QStringList Codes(const PageResult& r) {
    QStringList codes;
    for (const ytsrcblk& item : r.items)
        codes << Q(item.code);
    return codes;
}

// Where each row leads: its code, or a channel's address.
QStringList Targets(const PageResult& r) {
    QStringList targets;
    for (const ytsrcblk& item : r.items)
        targets << Q(item.code.empty() ? item.channel_url : item.code);
    return targets;
}

// Every row of a page, chunk after chunk.
std::vector<ytsrcblk> AllRows(const std::string& page, const std::string& address) {
    // Walks a page the way a user pressing ">" would, but always on the same page text: nothing is
    // fetched, only the offset in the address changes. The address given must have no "#rows=" of
    // its own, since one is added here.
    std::vector<ytsrcblk> rows;
    // The step equals the reader's chunk size. A page of 48 rows is read at offsets 0, 20 and 40,
    // giving 20, 20 and 8 rows, and the short chunk ends the walk. A page of 100 rows has no short
    // chunk, so offset 100 is asked for as well.
    for (std::size_t offset = 0;; offset += 20) {
        const PageResult r = ReadListingPage(page, address + "#rows=" + std::to_string(offset));
        // An offset beyond the rows shows the last chunk again.
        if (r.items.empty() || (offset > 0 && r.items.front() == rows[offset - 20]))
            break;
        // Reached only for rows not seen before. Up to here every earlier chunk was full, so
        // rows[offset - 20] above is the first row of the chunk before this one.
        rows.insert(rows.end(), r.items.begin(), r.items.end());
        if (r.items.size() < 20)
            break;
    }
    return rows;
}

// A continuation address the site's own client would have been sent to for the next page.
std::string BrowseContinuation(const std::string& token, const std::string& channel = {}) {
    // The channel's name travels in the address because a continuation answer does not give it;
    // without the second argument the rows of such an answer stay without an uploader. The client
    // version and languages are fixed values that continuationAnswerKeepsItsClient expects back
    // unchanged.
    Continuation c;
    c.api_path = std::string(kBrowseApi);
    c.token = token;
    c.channel = channel;
    c.client_version = "2.20260519.10.00";
    c.hl = "en-GB";
    c.gl = "GB";
    return ContinuationAddress(c);
}

// The token of the fixture's list end, read straight from the file: the first one in it
// (the later ones belong to the sort buttons of a channel's grid).
std::string TokenIn(const QString& name) {
    // This deliberately searches the raw text and does not use the reader, so that the expected
    // token does not come from the code under test.
    const std::string page = Modern(name);
    const std::size_t at = page.find("\"continuationCommand\"");
    // The 9 is the length of the searched text, quotes and colon included, so start is the first
    // character of the token. The search expects no space after the colon, as the captures are
    // written.
    const std::size_t start = page.find("\"token\":\"", at) + 9;
    return page.substr(start, page.find('"', start) - start);
}

// Compares field by field and covers just the fields named here; channel_url, facts and skipped
// are left out. A field that the classic scrapers fill has to be added here before
// classicPagesUnchanged can notice a change in it.
bool SameResult(const PageResult& a, const PageResult& b) {
    return a.failed == b.failed && a.status == b.status && a.reason == b.reason &&
           a.page_title == b.page_title && a.video_title == b.video_title &&
           a.description == b.description && a.playlist_title == b.playlist_title &&
           a.items == b.items && a.buttons == b.buttons && a.playlist == b.playlist;
}

// Hand-made JSON is written with single quotes, which stand for double quotes.
QByteArray J(QByteArray text) {
    // Apostrophes inside a text would be turned too and break the JSON. Texts that need one, such
    // as kPlainTitle, are therefore built with QJsonObject and do not pass through here.
    return text.replace('\'', '"');
}

// A search answer whose one item section holds the given rows; `after` follows the section.
std::string SearchAnswer(const QByteArray& rows, const QByteArray& after = {}) {
    // Only the frame is converted here. The rows must arrive as finished JSON, from Video() or
    // J(), separated by commas, and `after` must bring its own leading comma, because it is placed
    // directly behind the section's closing braces.
    return (J("{'contents': {'twoColumnSearchResultsRenderer': {'primaryContents': "
              "{'sectionListRenderer': {'contents': [{'itemSectionRenderer': {'contents': [") +
            rows + "]}}" + after + "]}}}}}")
        .toStdString();
}

// The smallest row the reader accepts with a title. Tests that only care which rows are read, or
// how many, build their pages from these and compare the ids.
QByteArray Video(const QByteArray& id) {
    return J("{'videoRenderer': {'videoId': '" + id + "', 'title': {'simpleText': 'T'}}}");
}

// Stands for the list's end. The api path and the token both find their way into the address of
// the last chunk's ">" button, where ParseContinuationAddress gives them back.
QByteArray MoreRows(const QByteArray& api, const QByteArray& token) {
    return J("{'continuationItemRenderer': {'continuationEndpoint': {'commandMetadata': "
             "{'webCommandMetadata': {'apiUrl': '" +
             api + "'}}, 'continuationCommand': {'token': '" + token + "'}}}}");
}

// A watch answer with the given members of its primary and secondary info.
std::string WatchAnswer(const QByteArray& primary, const QByteArray& secondary) {
    // Both arguments are the insides of an object, without braces and still in single quotes; they
    // are converted here. A test with nothing to say for one of them passes a filler member such
    // as 'x': 1.
    return (J("{'contents': {'twoColumnWatchNextResults': {'results': {'results': {'contents': ["
              "{'videoPrimaryInfoRenderer': {") +
            J(primary) + "}}, " + J("{'videoSecondaryInfoRenderer': {") + J(secondary) + "}}]}}}}}")
        .toStdString();
}

// Texts with "&", "<" and quotes, and a description that shows "&amp;" itself.
const QString kPlainTitle = "Tom & Jerry <3 \"live\" it's";
// The angle brackets look like a tag. They must survive, so a reader that stripped tags after
// decoding the classic markup would lose part of this name.
const QString kPlainUploader = "O'Brien & \"Co\" <TV>";
// The "&amp;" here is meant literally. It tells decoding once from decoding twice: a text that
// went through the decoder again would end up with a bare "&".
const QString kPlainDescription = "Fish & chips < 5 \"quoted\" &amp; it's";

// The same texts as the classic markup writes them.
const QByteArray kMarkupTitle = "Tom &amp; Jerry &lt;3 &quot;live&quot; it&#39;s";
// The brackets are written as entities, in contrast to the real tags in the description below, so
// tags have to be removed before the entities are decoded.
const QByteArray kMarkupUploader = "O&#39;Brien &amp; &quot;Co&quot; &lt;TV&gt;";
// "&amp;amp;" decoded once gives the "&amp;" of kPlainDescription; decoded twice it would give
// "&". The <b> tags around one word are real markup and have to vanish without taking the word
// with them.
const QByteArray kMarkupDescription =
    "Fish &amp; <b>chips</b> &lt; 5 &quot;quoted&quot; &amp;amp; it&#39;s";

// One classic result row. The link's visible text is only "t", while its title attribute holds the
// full text, so the expected title can only come from the attribute.
std::string ClassicListingWithTexts() {
    return ("<html><head><title>x - YouTube</title></head><body><ol class=\"item-section\"><li>"
            "<div class=\"yt-lockup\"><a href=\"/watch?v=abc\"><img data-thumb=\"//i/x?a=1&amp;"
            "b=2\"></a><h3><a href=\"/watch?v=abc\" class=\"yt-uix-tile-link\" title=\"" +
            kMarkupTitle + "\">t</a></h3><div class=\"yt-lockup-byline\">by <a href=\"/user/o\">" +
            kMarkupUploader + "</a></div><div class=\"yt-lockup-description\">" +
            kMarkupDescription + "</div></div></li></ol></body></html>")
        .toStdString();
}

// Here the full title stands in the element and the title attribute is only "t", the reverse of
// the listing. One playlist entry and one related row carry the same title and uploader, so each
// place that reads a text is checked with the same characters.
std::string ClassicWatchWithTexts() {
    return ("<html><head><title>" + kMarkupTitle +
            " - YouTube</title></head><body><span id=\"eow-title\" title=\"t\">" + kMarkupTitle +
            "</span><p id=\"eow-description\">" + kMarkupDescription +
            "</p><h3 class=\"playlist-title\">" + kMarkupTitle +
            "</h3><ol><li class=\"yt-uix-scroller-scroll-unit\"><a href=\"/watch?v=p1&amp;list="
            "PL1\"><h4 class=\"yt-ui-ellipsis yt-ui-ellipsis-2\">" +
            kMarkupTitle + "</h4><span class=\"video-uploader-byline\">" + kMarkupUploader +
            "</span></a></li></ol><ul><li class=\"video-list-item\"><a href=\"/watch?v=r1\" "
            "title=\"" +
            kMarkupTitle + "\"><span class=\"stat attribution\"><span>" + kMarkupUploader +
            "</span></span></a></li></ul></body></html>")
        .toStdString();
}

// The form in which the site writes a text made of pieces: a list of runs, each with its own text.
// One run is enough here; textForms covers joining several.
QJsonObject Runs(const QString& text) {
    return {{"runs", QJsonArray{QJsonObject{{"text", text}}}}};
}

// Today's pages carry the texts plain, in JSON.
std::string TodaysListingWithTexts() {
    // Built as Qt objects because the texts hold single and double quotes at once, which the
    // single-quote notation cannot carry. Qt does the escaping, so what the reader gets back must
    // equal the constants character for character.
    const QJsonObject video{{"videoId", "abc"},
                            {"title", Runs(kPlainTitle)},
                            {"ownerText", Runs(kPlainUploader)},
                            {"descriptionSnippet", Runs(kPlainDescription)}};
    const QJsonObject section{
        {"itemSectionRenderer",
         QJsonObject{{"contents", QJsonArray{QJsonObject{{"videoRenderer", video}}}}}}};
    const QJsonObject data{
        {"contents",
         QJsonObject{
             {"twoColumnSearchResultsRenderer",
              QJsonObject{{"primaryContents",
                           QJsonObject{{"sectionListRenderer",
                                        QJsonObject{{"contents", QJsonArray{section}}}}}}}}}}};
    // toJson() writes indented text by default, so this page also has line breaks and spaces
    // between its members, unlike the one-line pages that the other helpers build.
    return QJsonDocument(data).toJson().toStdString();
}

std::string TodaysWatchWithTexts() {
    // The title stands in the primary info, the uploader and the text in the secondary info. The
    // reader puts the latter two together into one description, which is why the test looks for
    // kPlainDescription at its end.
    const QJsonArray results{
        QJsonObject{{"videoPrimaryInfoRenderer", QJsonObject{{"title", Runs(kPlainTitle)}}}},
        QJsonObject{
            {"videoSecondaryInfoRenderer",
             QJsonObject{{"owner", QJsonObject{{"videoOwnerRenderer",
                                                QJsonObject{{"title", Runs(kPlainUploader)}}}}},
                         {"attributedDescription", QJsonObject{{"content", kPlainDescription}}}}}}};
    const QJsonObject related{
        {"compactVideoRenderer", QJsonObject{{"videoId", "r1"},
                                             {"title", Runs(kPlainTitle)},
                                             {"shortBylineText", Runs(kPlainUploader)}}}};
    // The entry names only its video. The list's id is given once, by the playlist around it, and
    // it matches the "&list=PL1" of the code this page is read with.
    const QJsonObject entry{
        {"playlistPanelVideoRenderer", QJsonObject{{"videoId", "p1"},
                                                   {"title", Runs(kPlainTitle)},
                                                   {"shortBylineText", Runs(kPlainUploader)}}}};
    // The three parts of a watch page lie side by side: the video's own texts, the related column
    // and the playlist panel. Each may be missing without the others, as
    // watchPageFromTheDescriptionPanel shows by removing the first.
    const QJsonObject watch{
        {"results", QJsonObject{{"results", QJsonObject{{"contents", results}}}}},
        {"secondaryResults",
         QJsonObject{{"secondaryResults", QJsonObject{{"results", QJsonArray{related}}}}}},
        {"playlist", QJsonObject{{"playlist", QJsonObject{{"title", kPlainTitle},
                                                          {"playlistId", "PL1"},
                                                          {"contents", QJsonArray{entry}}}}}}};
    const QJsonObject data{{"contents", QJsonObject{{"twoColumnWatchNextResults", watch}}}};
    return QJsonDocument(data).toJson().toStdString();
}

} // namespace

// Most tests hand a page's text and its address or watch code to ReadListingPage or ReadWatchPage
// and compare the PageResult. The captured pages fix what real answers give, and the hand-made
// ones isolate a single rule each. Nothing is fetched: the address only tells the reader the row
// offset, the search text and the client to go on with. The tests share no state but the site
// origin set in initTestCase.
class TestModernReader : public QObject {
    Q_OBJECT
private slots:
    // Relative addresses, such as a channel's "/@name", are made absolute with the site's origin,
    // and the expected values spell out this one. It has to be set before the first page is read;
    // Qt Test calls this slot before the other tests and their data functions.
    void initTestCase() { qputenv("KIVO_SITE_ORIGIN", "https://www.youtube.com"); }

    // Qt Test finds the data of a test by name: a slot with the suffix _data runs first and fills
    // the table, then the test runs once for each row. Renaming one of a pair without the other
    // cuts the link.
    void realRows_data();
    void realRows();
    void capturedShapes_data();
    void capturedShapes();
    void emptySectionBesideTheGrid();
    void noRowsSaysWhy_data();
    void noRowsSaysWhy();
    void lockupRows_data();
    void lockupRows();
    void channelLockups_data();
    void channelLockups();
    void shortsAndMixes_data();
    void shortsAndMixes();
    void chunksAndButtons_data();
    void chunksAndButtons();
    void continuationButtons();
    void continuationAnswerKeepsItsClient();
    void pageTitles_data();
    void pageTitles();
    void htmlResultsPage();
    void htmlPageContinuationUsesItsClient();

    void watchPage();
    void watchPageFromTheDescriptionPanel();
    void relatedMixesOf2024();
    void capturedWatchPages_data();
    void capturedWatchPages();
    void podcastRow();
    void mixPanelAndPosition_data();
    void mixPanelAndPosition();
    void relatedRows();
    void watchDescription_data();
    void watchDescription();
    void htmlWatchPageFallsBackOnPlayerData();
    void dateLine_data();
    void dateLine();
    void viewsLine_data();
    void viewsLine();

    void handMadeRows_data();
    void handMadeRows();
    void textForms_data();
    void textForms();
    void missingFieldsLeaveFieldsEmpty();
    void nearestThumbnail_data();
    void nearestThumbnail();
    void manyChunksKeepEightButtons();

    void plainTextsOfBothKinds_data();
    void plainTextsOfBothKinds();
    void classicPagesUnchanged_data();
    void classicPagesUnchanged();
    void modernDataWinsOverClassicMarker();
    void badInput_data();
    void badInput();
};

// Each row picks one item of a captured page and spells out what it must contain. The cases differ
// in where the values come from: the row itself, the page around it, or the address.
void TestModernReader::realRows_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("address");
    // The index counts within the chunk that the address shows, not within the page. Row 61 of the
    // playlist is therefore "#rows=60" with index 0.
    QTest::addColumn<int>("index");
    // code, title, uploader, duration, meta_age, meta_views, description start, video_count
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("playlist");
    QTest::addColumn<QString>("thumb"); // the start of the address: it names the size

    QTest::newRow("search, first")
        << kSearch << kSearchAddress << 0
        << QStringList{"o8Yc-v_2k-8",
                       "60\u00a0minutes sp\u00e9cial | Cirque du Soleil | ALEGR\u00cdA, BAZZAR, "
                       "ECHO",
                       "Cirque du Soleil",
                       "59:45",
                       "1 year ago",
                       "1,440,528 views",
                       "D\u00e9couvrez des num\u00e9ros palpitants",
                       ""}
        << false << "https://i.ytimg.com/vi/o8Yc-v_2k-8/hq720.jpg?sqp=-oaymwEcCOgCEMoB";
    // A live stream has no length and no age, and both stay empty instead of being filled from a
    // neighbouring text. The number of watchers takes the place of the views.
    QTest::newRow("search, live row without length and age")
        << kSearch << kSearchAddress << 14
        << QStringList{"typxqJU-pFQ",
                       "LIVE with Cirque du Soleil \U0001F3AA",
                       "Cirque du Soleil",
                       "",
                       "",
                       "46 watching",
                       "Get ready to binge",
                       ""}
        << false << "https://i.ytimg.com/vi/typxqJU-pFQ/hq720.jpg?v=688cc19a&amp;sqp=";
    // The title keeps its bare "&", because JSON texts are plain already. Picture addresses are
    // the exception: there an "&" is written as "&amp;".
    QTest::newRow("search, & kept as it is")
        << kSearch << kSearchAddress << 2
        << QStringList{"Tx4LnZcQsj0",
                       "SP\u00c9CIAL 60 MINUTES | Amaluna, LUZIA & Nouvelle Exp\u00e9rience | "
                       "Cirque du Soleil",
                       "Cirque du Soleil",
                       "1:00:25",
                       "3 months ago",
                       "54,710 views",
                       "Ressentez l'excitation",
                       ""}
        << false << "https://i.ytimg.com/vi/Tx4LnZcQsj0/hq720.jpg?sqp=-oaymwEcCOgCEMoB";
    QTest::newRow("search, last")
        << kSearch << kSearchAddress << 19
        << QStringList{"tbvduREHx8g",
                       "LE MEILLEUR DES CLOWNS | Cirque du Soleil | TOTEM, Alegr\u00eda, \u00ab O "
                       "\u00bb, LUZIA, SALTIMBANCO et autres",
                       "Cirque du Soleil",
                       "1:18:25",
                       "5 years ago",
                       "2,287,859 views",
                       "Cette semaine sur #CirqueConnect",
                       ""}
        << false << "https://i.ytimg.com/vi/tbvduREHx8g/hq720.jpg?sqp=-oaymwEcCOgCEMoB";
    // The rows of a channel's own grid name no uploader, so the name is taken from the channel
    // that the page belongs to.
    QTest::newRow("channel grid, first: uploader is the channel")
        << kChannel << kChannelAddress << 0
        << QStringList{"BD-LB23rRBE",
                       "Expert Panel III: Global Perspectives on Open Heritage and Diversity, "
                       "Inclusion, and Sustainability",
                       "Creative Commons",
                       "1:07:34",
                       "13 days ago",
                       "28 views",
                       "",
                       ""}
        << false << "https://i.ytimg.com/vi/BD-LB23rRBE/hqdefault.jpg?sqp=-oaymwEcCPYBEIoB";
    // The second chunk starts at offset 20, so index 9 is the 30th and last row of the page.
    QTest::newRow("channel grid, row 30 in chunk 2")
        << kChannel << QString(kChannelAddress) + "#rows=20" << 9
        << QStringList{"Wi5vPm56fzg",
                       "ALA Core webinar series, part 3 - Making the Case for Open at Your "
                       "Institution",
                       "Creative Commons",
                       "1:00:20",
                       "1 year ago",
                       "54 views",
                       "",
                       ""}
        << false << "https://i.ytimg.com/vi/Wi5vPm56fzg/hqdefault.jpg?sqp=-oaymwE2CPYBEIoB";
    // The answer for a further page does not say whose channel it is. When the address does not
    // say so either, the uploader stays empty and nothing is guessed.
    QTest::newRow("channel continuation: no channel title, no uploader")
        << kChannelMore << QString::fromStdString(BrowseContinuation("abc")) << 0
        << QStringList{"CIFHx7_z3Vc",
                       "ALA Core webinar series, part 2 - Deep Dive into Creative Commons "
                       "Licensing",
                       "",
                       "1:00:01",
                       "1 year ago",
                       "117 views",
                       "",
                       ""}
        << false << "https://i.ytimg.com/vi/CIFHx7_z3Vc/hqdefault.jpg?sqp=-oaymwE2CPYBEIoB";
    // The same file and the same row as above; only the name carried in the address differs, and
    // it alone fills the uploader.
    QTest::newRow("channel continuation: the channel its address names")
        << kChannelMore << QString::fromStdString(BrowseContinuation("abc", "Creative Commons"))
        << 0
        << QStringList{"CIFHx7_z3Vc",
                       "ALA Core webinar series, part 2 - Deep Dive into Creative Commons "
                       "Licensing",
                       "Creative Commons",
                       "1:00:01",
                       "1 year ago",
                       "117 views",
                       "",
                       ""}
        << false << "https://i.ytimg.com/vi/CIFHx7_z3Vc/hqdefault.jpg?sqp=-oaymwE2CPYBEIoB";
    QTest::newRow("playlist, row 61")
        << kPlaylist << QString(kPlaylistAddress) + "#rows=60" << 0
        << QStringList{"4LcNr0T2yAA",
                       "Selena Gomez, benny blanco - How Does It Feel To Be Forgotten (Official "
                       "Lyric Video)",
                       "Selena Gomez",
                       "2:42",
                       "10 months ago",
                       "19m views",
                       "",
                       ""}
        << false << "https://i.ytimg.com/vi/4LcNr0T2yAA/hqdefault.jpg?sqp=-oaymwEcCPYBEIoB";
    // Offset 60 plus index 19 is the 80th row, the last of its chunk, while the row above is the
    // first. Together they pin down both edges of a chunk in the middle of the page.
    QTest::newRow("playlist, row 80")
        << kPlaylist << QString(kPlaylistAddress) + "#rows=60" << 19
        << QStringList{"J1VP4VHlUr0",
                       "Sabrina Carpenter - 15 Minutes (Official Lyric Video)",
                       "Sabrina Carpenter",
                       "3:12",
                       "11 months ago",
                       "11m views",
                       "",
                       ""}
        << false << "https://i.ytimg.com/vi/J1VP4VHlUr0/hqdefault.jpg?sqp=-oaymwEcCPYBEIoB";
}

void TestModernReader::realRows() {
    QFETCH(QString, file);
    QFETCH(QString, address);
    QFETCH(int, index);
    QFETCH(QStringList, fields);
    QFETCH(bool, playlist);
    QFETCH(QString, thumb);
    const PageResult r = ReadListingPage(Modern(file), address.toStdString());
    QVERIFY2(!r.failed, r.reason.c_str());
    // Checked before the access below: a page with fewer rows has to fail the test, not read past
    // the end of the vector.
    QVERIFY(std::size_t(index) < r.items.size());
    const ytsrcblk& item = r.items[std::size_t(index)];
    QCOMPARE(Q(item.code), fields[0]);
    QCOMPARE(Q(item.title), fields[1]);
    QCOMPARE(Q(item.uploader), fields[2]);
    QCOMPARE(Q(item.duration), fields[3]);
    QCOMPARE(Q(item.meta_age), fields[4]);
    QCOMPARE(Q(item.meta_views), fields[5]);
    // Only the beginning of the description is given in the table. Every text starts with an empty
    // string, so this line alone says nothing for rows where none is expected.
    QVERIFY2(Q(item.description).startsWith(fields[6]), item.description.c_str());
    // Closes that gap: the description must be empty exactly when the table leaves it empty.
    QCOMPARE(fields[6].isEmpty(), item.description.empty());
    QCOMPARE(Q(item.video_count), fields[7]);
    QCOMPARE(item.is_playlist, playlist);
    QVERIFY2(Q(item.thumb_url).startsWith(thumb), item.thumb_url.c_str());
    QVERIFY(item.thumb_url.starts_with("https://"));
    // The address keeps its "&" written as the classic pages wrote it.
    QVERIFY(item.thumb_url.find("&rs=") == std::string::npos);
}

// One captured page for each shape in which the site has sent its lists. For each page the table
// gives the number of rows, where the first few lead, all the fields of the first and the last
// row, and whether there is a further page. Between the two ends, capturedShapes checks general
// rules on every row.
void TestModernReader::capturedShapes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("first"); // where the first rows lead
    QTest::addColumn<int>("kind");          // of the first row
    // title, uploader, meta_views, meta_age, duration, video_count, channel_url of the first row
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("last"); // where the last row leads, then its fields as above
    QTest::addColumn<bool>("next");

    // A Short has no length of its own here, so its duration shows the word "Short". The shape
    // gives no age, and the uploader and the channel's address come from the page.
    QTest::newRow("channel Shorts tab: shortsLockupViewModel")
        << kShortsTab << "https://www.youtube.com/@doobydobap/shorts" << 48
        << QStringList{"l-X5WbDSH2o", "pBah3o0H0Ao", "FvIlYTy_vaQ"} << int(ItemKind::Short)
        << QStringList{"Packing lunch for my special roommate",
                       "Doobydobap",
                       "895k views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << QStringList{"QwxXxlvoKZk",
                       "Korea \u2764\ufe0f Japan Love Child????",
                       "Doobydobap",
                       "814k views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << true;
    // The 2024 shape uses a different renderer but has to fill the same fields in the same way.
    // Counts are kept as the site words them, so "989K" here stands beside "895k" in the newer
    // capture.
    QTest::newRow("channel Shorts tab of 2024: reelItemRenderer")
        << kShortsTab2024 << "https://www.youtube.com/@doobydobap/shorts" << 48
        << QStringList{"tL_SXzcXkXk", "fm5w61xb4CE", "5Y_lvEx1bfE"} << int(ItemKind::Short)
        << QStringList{"Why I love Korean Street Food",
                       "Doobydobap",
                       "989K views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << QStringList{"1c3axhSJiaQ",
                       "I used to hate korean food",
                       "Doobydobap",
                       "4.9M views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << true;
    QTest::newRow("channel Videos tab of 2024: richItemRenderer around videoRenderer")
        << kVideosTab2024 << "https://www.youtube.com/@creativecommons/videos" << 30
        << QStringList{"ZQLgBoFuusk", "_l3flRfUX9A"} << int(ItemKind::Video)
        << QStringList{"Maximizing the Values of Open Access in Cultural Heritage Institutions",
                       "Creative Commons",
                       "162 views",
                       "4 weeks ago",
                       "1:27:02",
                       "",
                       "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q"}
        << QStringList{"vZNuvA07f7s",
                       "Shanna Hollich \u2014 Open Culture VOICES, Season 2 Episode 13",
                       "Creative Commons",
                       "137 views",
                       "10 months ago",
                       "4:11",
                       "",
                       "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q"}
        << true;
    // The age keeps the site's wording "Streamed 1 month ago" in full. It is a text to show and is
    // not reduced to the time alone.
    QTest::newRow("channel Live tab of 2024")
        << kLiveTab2024 << "https://www.youtube.com/@JeffGeerling/streams" << 30
        << QStringList{"YH_GPeq4o3E", "wHlJR6vpRkc"} << int(ItemKind::Video)
        << QStringList{"It's Clusterin' Time!",
                       "Jeff Geerling",
                       "129,886 views",
                       "Streamed 1 month ago",
                       "1:53:42",
                       "",
                       "https://www.youtube.com/channel/UCR-DXc1voovS8nhAvccRZhg"}
        << QStringList{"gV_16dU7XjM",
                       "Ansible 101 - Episode 9 - First 5 min server security with Ansible",
                       "Jeff Geerling",
                       "35,087 views",
                       "Streamed 3 years ago",
                       "1:06:10",
                       "",
                       "https://www.youtube.com/channel/UCR-DXc1voovS8nhAvccRZhg"}
        << true;
    // A playlist's code joins its first video and its list id, as in XYdmX8w8xwI&list=PL..., so
    // opening the row starts that video inside the list. The number of videos goes into
    // video_count, and the views stay empty.
    QTest::newRow("channel Playlists tab of 2024: gridPlaylistRenderer")
        << kPlaylistsTab2024 << "https://www.youtube.com/@EEVblog/playlists" << 30
        << QStringList{"XYdmX8w8xwI&list=PLvOlSehNtuHv268f0mW5m1t_hq_RVGRSA",
                       "uUXxY6gA-7g&list=PLvOlSehNtuHu46I7nFuUg3LC3PpiWTR4f"}
        << int(ItemKind::Playlist)
        << QStringList{"Jellybean Components Series",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "4 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << QStringList{"ZYvxgl-9tNM&list=PLvOlSehNtuHvmK-VGcZ33ZuATmcNB8tvH",
                       "LCD Tutorial",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "6 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << true;
    // These lockups have rows of badges among their rows of text and no row for the uploader.
    // Views and age must still land in their own fields; lockupRows takes the same situation apart
    // by hand.
    QTest::newRow("channel Live tab: badge rows, no uploader row")
        << kLiveTab << "https://www.youtube.com/@JeffGeerling/streams" << 30
        << QStringList{"27J-wwgZydE", "Q3bY0qHl8gw", "EAlrCFJZlnI"} << int(ItemKind::Video)
        << QStringList{"The 1 Million Subscriber 'It was DNS' Livestream",
                       "Jeff Geerling",
                       "43k views",
                       "Streamed 6 months ago",
                       "50:53",
                       "",
                       "https://www.youtube.com/channel/UCR-DXc1voovS8nhAvccRZhg"}
        << QStringList{"nLoJ2L0AzDY",
                       "Drupal 9 Upgrade on a Raspberry Pi LIVE!",
                       "Jeff Geerling",
                       "15k views",
                       "Streamed 5 years ago",
                       "2:21:57",
                       "",
                       "https://www.youtube.com/channel/UCR-DXc1voovS8nhAvccRZhg"}
        << true;
    // The link text "View full playlist" stands where other lockups have the uploader. The name
    // must come from the page's channel instead, and capturedShapes checks every row for that
    // text.
    QTest::newRow("channel Playlists tab: \"View full playlist\" is no uploader")
        << kPlaylistsTab << "https://www.youtube.com/@EEVblog/playlists" << 30
        << QStringList{"YCvDl0oXOSY&list=PLvOlSehNtuHtAlWfU05ycHQdkSoE0rR20",
                       "FyTRrPWWF2s&list=PLvOlSehNtuHupdUJVYdRnihTTQ_Tw7MHt",
                       "PWX71U_YG6g&list=PLvOlSehNtuHvQr28klnTUYNb_7zb9R_cS"}
        << int(ItemKind::Playlist)
        << QStringList{"uTimer Project",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "2 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << QStringList{"qHbkw0Gm7pk&list=PLvOlSehNtuHt2pJ7X5tumuM4Wa3r1OC7Q",
                       "Audio & Speakers",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "9 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << true;
    // A channel row fills the fields differently: the uploader holds the handle, the views hold
    // the subscribers, and the code is empty because there is no video to open. It leads to its
    // channel_url.
    QTest::newRow("search filtered to channels: channelRenderer")
        << kChannelSearch << "https://www.youtube.com/results?search_query=bbc&sp=EgIQAvABAQ%3D%3D"
        << 20
        << QStringList{"https://www.youtube.com/@BBCNews", "https://www.youtube.com/@BBC",
                       "https://www.youtube.com/@BBCWorldService"}
        << int(ItemKind::Channel) << QStringList{"BBC News",
                                                 "@BBCNews",
                                                 "19.1m subscribers",
                                                 "",
                                                 "",
                                                 "",
                                                 "https://www.youtube.com/@BBCNews"}
        << QStringList{"https://www.youtube.com/@bbcnewsrussian",
                       "BBC News - \u0420\u0443\u0441\u0441\u043a\u0430\u044f "
                       "\u0441\u043b\u0443\u0436\u0431\u0430",
                       "@bbcnewsrussian",
                       "2.93m subscribers",
                       "",
                       "",
                       "",
                       "https://www.youtube.com/@bbcnewsrussian"}
        << true;
    // A search for Shorts still answers with ordinary video rows, with real lengths such as 11:20.
    // Here the channel's address comes from the byline of each row, since a search page belongs to
    // no channel.
    QTest::newRow("search filtered to Shorts: videoRenderer with the byline's channel")
        << kShortsSearch << "https://www.youtube.com/results?search_query=%23shorts" << 20
        << QStringList{"3NHftLP8hcg", "lXe53FWuEWg", "DB_I99hcTvs"} << int(ItemKind::Video)
        << QStringList{"LiDiRo reagiert auf Shorts #519 #lidiro #shorts",
                       "LiDiRo Reagiert",
                       "15,260 views",
                       "1 day ago",
                       "11:20",
                       "",
                       "https://www.youtube.com/@lidirode"}
        << QStringList{"8tKsOAVaX1c",
                       "Logic Riddle: Can You Spot the Clock Fail? #maths #quiz #puzzle #shorts "
                       "#logic #iqtest #facts #fyp",
                       "Easy-way Maths",
                       "68,451 views",
                       "2 days ago",
                       "0:08",
                       "",
                       "https://www.youtube.com/@Easyway_maths"}
        << true;
    // The last row is a podcast. It is listed as a playlist and its count keeps the word
    // "episodes", so the count's text must not be assumed to end in "videos".
    QTest::newRow("search filtered to playlists: lockups, a podcast last")
        << kPlaylistSearch
        << "https://www.youtube.com/results?search_query=test&sp=EgIQA_ABAQ%3D%3D" << 20
        << QStringList{"Zw6s3g1VpUc&list=PLAD454F0807B6CB80",
                       "5LOdKDqdWYU&list=PLlmVY7qtgT_lkbrk9iZNizp978mVzpBKl"}
        << int(ItemKind::Playlist)
        << QStringList{"Tests du grenier",
                       "Joueur Du Grenier",
                       "",
                       "",
                       "",
                       "102 videos",
                       "https://www.youtube.com/@joueurdugrenier"}
        << QStringList{"PuUpwc4WWg8&list=PLIi5X8tybGdCmQNWQXg-o3trOHN_vh5c0",
                       "TOEFL SPEAKING PRACTICE TESTS NEW (2025)",
                       "Test Succeed",
                       "",
                       "",
                       "",
                       "29 episodes",
                       "https://www.youtube.com/@testsucceed"}
        << true;
    // Neither the rows nor the page name a channel, so the uploader and the channel's address stay
    // empty. The 100 rows are everything: after the fifth chunk no button leads on.
    QTest::newRow("playlist of Shorts of 2024: a grid in an item section, no further page")
        << kShortsPlaylist2024 << "https://www.youtube.com/playlist?list=UUSHBR8-60-B28hp2BmDPdntcQ"
        << 100 << QStringList{"vTSRRg6YJ-4", "zyoCmgQoYs0", "BVdnpR_BaWk"} << int(ItemKind::Short)
        << QStringList{"TUNE IN! TUNE IN! TO COACHELLA \U0001F6A8 comment a question for your fave "
                       "artists and we\u2019ll ask them ASAP",
                       "",
                       "21K views",
                       "",
                       "Short",
                       "",
                       ""}
        << QStringList{"G25VMOgmhxo",
                       "@jener.d @KurtTocci and @amandumbb share their deep philosophical thoughts "
                       "on s'mores",
                       "",
                       "159K views",
                       "",
                       "Short",
                       "",
                       ""}
        << false;
    // The trailing space in the last title belongs to the site's text and is kept: titles are not
    // trimmed. Unlike the newer capture of channels above, this one also gives the number of
    // videos.
    QTest::newRow("search filtered to channels, 2022: subscribers and videos in their own texts")
        << "search-api-channels-2022-11.json"
        << "https://www.youtube.com/results?search_query=test&sp=EgIQAg%3D%3D" << 20
        << QStringList{"https://www.youtube.com/@user-rl6ct7rm3i",
                       "https://www.youtube.com/@ManueleAtzeni",
                       "https://www.youtube.com/@testlisteningtracks5720"}
        << int(ItemKind::Channel)
        << QStringList{"Test Medicina 2022",
                       "@user-rl6ct7rm3i",
                       "7.31K subscribers",
                       "",
                       "",
                       "21 videos",
                       "https://www.youtube.com/@user-rl6ct7rm3i"}
        << QStringList{"https://www.youtube.com/@Toeflresources",
                       "Test Resources - TOEFL Preparation ",
                       "@Toeflresources",
                       "81.9K subscribers",
                       "",
                       "",
                       "93 videos",
                       "https://www.youtube.com/@Toeflresources"}
        << true;
    // Twelve rows fit into one chunk, so the walk over the page ends at once, yet a button for the
    // next page has to be there.
    QTest::newRow("channel Channels tab of 2023: gridChannelRenderer")
        << "browse-api-channel-channels-2023-07.json"
        << "https://www.youtube.com/@EEVblog/channels" << 12
        << QStringList{"https://www.youtube.com/@EEVdiscover", "https://www.youtube.com/@EEVblog2",
                       "https://www.youtube.com/@Afrotechmods"}
        << int(ItemKind::Channel)
        << QStringList{"EEVdiscover",
                       "@EEVdiscover",
                       "32.1K subscribers",
                       "",
                       "",
                       "22 videos",
                       "https://www.youtube.com/@EEVdiscover"}
        << QStringList{"https://www.youtube.com/@bigclivedotcom",
                       "bigclivedotcom",
                       "@bigclivedotcom",
                       "985K subscribers",
                       "",
                       "",
                       "2,242 videos",
                       "https://www.youtube.com/@bigclivedotcom"}
        << true;
    QTest::newRow("channel Videos tab of 2023")
        << "browse-api-channel-videos-2023-12.json" << kChannelAddress << 30
        << QStringList{"WF7Gg-Y4Knc", "H14Krmn9QOM", "oamKexFbTYc"} << int(ItemKind::Video)
        << QStringList{"Pierre El Khoury \u2014 Open Culture VOICES, Season 2 Episode 29",
                       "Creative Commons",
                       "199 views",
                       "2 weeks ago",
                       "13:12",
                       "",
                       "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q"}
        << QStringList{"OW2QX0m_BVw",
                       "Ivan Martinez \u2014 Open Culture VOICES, Season 2 Episode 8",
                       "Creative Commons",
                       "146 views",
                       "6 months ago",
                       "12:40",
                       "",
                       "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q"}
        << true;
    QTest::newRow("channel Shorts tab of 2023: reelItemRenderer")
        << "browse-api-channel-shorts-2023-07.json"
        << "https://www.youtube.com/@doobydobap/shorts" << 48
        << QStringList{"3YGVw8RrB3U", "VWh8hm-GlXw", "ewpJQHj5jWY"} << int(ItemKind::Short)
        << QStringList{"Rating Everything I Ate at McDonald's Singapore "
                       "\U0001F1F8\U0001F1EC\U0001F921",
                       "Doobydobap",
                       "921K views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << QStringList{"viT-dcl2DGE",
                       "frodo baggins?",
                       "Doobydobap",
                       "1.2M views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << true;
    QTest::newRow("channel Shorts tab of late 2024: the first shortsLockupViewModel")
        << "browse-api-channel-shorts-2024-11.json"
        << "https://www.youtube.com/@doobydobap/shorts" << 48
        << QStringList{"PKnjzmH_UqU", "rZyNB0fwEJo", "sz_EZWrhdsQ"} << int(ItemKind::Short)
        << QStringList{"My Favorite Dumplings",
                       "Doobydobap",
                       "745K views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << QStringList{"DXYbvkJEYzw",
                       "demogorgon rice",
                       "Doobydobap",
                       "2.2M views",
                       "",
                       "Short",
                       "",
                       "https://www.youtube.com/channel/UCh8gHdtzO2tXd593_bjErWg"}
        << true;
    QTest::newRow("channel Live tab of 2023")
        << "browse-api-channel-live-2023-07.json"
        << "https://www.youtube.com/@JeffGeerling/streams" << 30
        << QStringList{"hsp-CimwNK4", "Krpac-MaD5s", "Obky7vN8aXY"} << int(ItemKind::Video)
        << QStringList{"Live: AMD PC upgrade, with 10 GbE in an M.2 slot!",
                       "Jeff Geerling",
                       "38,128 views",
                       "Streamed 4 months ago",
                       "2:00:16",
                       "",
                       "https://www.youtube.com/channel/UCR-DXc1voovS8nhAvccRZhg"}
        << QStringList{"CYghlf-6Opc",
                       "Ansible 101 - Episode 8 - Playbook testing with Molecule and GitHub "
                       "Actions CI",
                       "Jeff Geerling",
                       "34,008 views",
                       "Streamed 3 years ago",
                       "1:03:50",
                       "",
                       "https://www.youtube.com/channel/UCR-DXc1voovS8nhAvccRZhg"}
        << true;
    // The same tab in its 2025 shape. Its next page, in the row below, comes in the older shape
    // again, so the reader has to choose by each row it meets and cannot settle on one shape for a
    // channel.
    QTest::newRow("channel Playlists tab of 2025: playlist lockups in a grid")
        << "browse-api-channel-playlists-2025-07.json"
        << "https://www.youtube.com/@EEVblog/playlists" << 30
        << QStringList{"FyTRrPWWF2s&list=PLvOlSehNtuHupdUJVYdRnihTTQ_Tw7MHt",
                       "PWX71U_YG6g&list=PLvOlSehNtuHvQr28klnTUYNb_7zb9R_cS",
                       "XYdmX8w8xwI&list=PLvOlSehNtuHv268f0mW5m1t_hq_RVGRSA"}
        << int(ItemKind::Playlist)
        << QStringList{"Frequency Counters & Rubidium Oscillators & Calibration",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "12 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << QStringList{"g9umAQ1-an4&list=PLvOlSehNtuHtX7OearWdmqGzqiu4DHKWi",
                       "Cameras",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "16 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << true;
    // The address carries only the channel's name. The expected channel address therefore has to
    // come out of the answer itself.
    QTest::newRow("its next page: the older gridPlaylistRenderer again")
        << "browse-api-channel-playlists-continuation-2025-07.json"
        << QString::fromStdString(BrowseContinuation("abc", "EEVblog")) << 30
        << QStringList{"ibPgfzd9zd8&list=PLvOlSehNtuHu-TaNRp27_PiXjBG5wY9Gv",
                       "ZYvxgl-9tNM&list=PLvOlSehNtuHvmK-VGcZ33ZuATmcNB8tvH",
                       "vr8ROiYs8AQ&list=PLvOlSehNtuHvbV8x_bWQBKEg4IshWjG3U"}
        << int(ItemKind::Playlist)
        << QStringList{"Cryptocurrency",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "7 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << QStringList{"xlvqUts9H9c&list=PLvOlSehNtuHvpVeLXSGlS7EBlY3zKfIXh",
                       "Capacitors",
                       "EEVblog",
                       "",
                       "",
                       "",
                       "15 videos",
                       "https://www.youtube.com/channel/UC2DjFE7Xf11URZqWBigcVOQ"}
        << true;
    // This capture has the views only inside the label meant for screen readers, from which the
    // short form "13K views" has to be taken, without the title that shares the label.
    QTest::newRow("playlist of Shorts of late 2024: views only in the spoken label")
        << "browse-api-playlist-shorts-2024-11.json"
        << "https://www.youtube.com/playlist?list=UUSHBR8-60-B28hp2BmDPdntcQ" << 100
        << QStringList{"3VLNkFVKrHA", "Vwus-DxcyJY", "wRfXrQEw7rQ"} << int(ItemKind::Short)
        << QStringList{"is there a 4 hour version of this video? @pilotslimeshop #slime #asmr "
                       "#satisfying",
                       "",
                       "13K views",
                       "",
                       "Short",
                       "",
                       ""}
        << QStringList{"oOhGmSVZOnk",
                       "what\u2019s up brother \U0001F60E @thesketchreal",
                       "",
                       "311K views",
                       "",
                       "Short",
                       "",
                       ""}
        << false;
    // A page of the site itself, not of one channel: each row brings its own uploader and channel
    // address. The long title checks that text outside ASCII and its emoji come through whole.
    QTest::newRow("the site's podcasts, episodes: 100 rows, no further page")
        << "browse-api-podcast-episodes-2025-07.json"
        << "https://www.youtube.com/podcasts" << 100
        << QStringList{"f8pCPEZ7xIg", "O2Px7Hy1F8E", "iy-5Ot7vtqw"} << int(ItemKind::Video)
        << QStringList{"\u82f1\u570b\u9996\u76f8\u6d17\u7d0d\u7a05\u4eba\u9322\u5750\u79c1"
                       "\u4eba\u98db\u6a5f\u7747\u6ce2\u203c\ufe0f\u88ab\u6279\u8a55\u865b"
                       "\u507d\u5f97\u4ee4\u4eba\u9707\u9a5a\u203c\ufe0f \u5de5\u9ee8\u641e"
                       "\u51a7\u82f1\u570b\u516c\u7acb\u5b78\u6821\uff0c\u4e94\u6210\u4ee5"
                       "\u4e0a\u5b78\u6821\u9700\u8981\u88c1\u6e1b\u6559\u5e2b\u203c\ufe0f",
                       "\u9b06\u4ed4Zonjai",
                       "47,612 views",
                       "1 day ago",
                       "35:21",
                       "",
                       "https://www.youtube.com/@Zonjai"}
        << QStringList{"auUvY4a0NX4",
                       "How was Jamie CONCEIVED? Feat. Jamie\u2019s MUM",
                       "NearlyParents",
                       "29,928 views",
                       "3 days ago",
                       "36:43",
                       "",
                       "https://www.youtube.com/@nearlyparentspodcast"}
        << false;
    QTest::newRow("channel Videos tab, as before")
        << kChannel << kChannelAddress << 30 << QStringList{"BD-LB23rRBE"} << int(ItemKind::Video)
        << QStringList{"Expert Panel III: Global Perspectives on Open Heritage and Diversity, "
                       "Inclusion, and Sustainability",
                       "Creative Commons",
                       "28 views",
                       "13 days ago",
                       "1:07:34",
                       "",
                       "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q"}
        << QStringList{"Wi5vPm56fzg",
                       "ALA Core webinar series, part 3 - Making the Case for Open at Your "
                       "Institution",
                       "Creative Commons",
                       "54 views",
                       "1 year ago",
                       "1:00:20",
                       "",
                       "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q"}
        << true;
}

// Reads the page twice over: once as its first chunk, for the leading rows, and once through
// AllRows, for the totals and the last row. After the values of the table it checks rules that
// must hold for every row of every capture.
void TestModernReader::capturedShapes() {
    QFETCH(QString, file);
    QFETCH(QString, address);
    QFETCH(int, total);
    QFETCH(QStringList, first);
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, last);
    QFETCH(bool, next);
    const std::string page = Modern(file);
    const PageResult r = ReadListingPage(page, address.toStdString());
    QVERIFY2(!r.failed, r.reason.c_str());
    // The list may be shorter than the chunk; only as many targets as the table names are
    // compared, in order.
    QCOMPARE(Targets(r).mid(0, first.size()), first);
    const std::vector<ytsrcblk> rows = AllRows(page, address.toStdString());
    QCOMPARE(int(rows.size()), total);
    // The order here must match the comment on the "fields" column. The column for the last row
    // uses the same order, with the row's target in front.
    auto fieldsOf = [](const ytsrcblk& item) {
        return QStringList{Q(item.title),      Q(item.uploader), Q(item.meta_views),
                           Q(item.meta_age),   Q(item.duration), Q(item.video_count),
                           Q(item.channel_url)};
    };
    QCOMPARE(int(rows.front().kind), kind);
    QCOMPARE(fieldsOf(rows.front()), fields);
    const ytsrcblk& end = rows.back();
    QCOMPARE(QStringList{Q(end.code.empty() ? end.channel_url : end.code)} + fieldsOf(end), last);
    // The targets are collected in a set, which drops repeats. If a chunk were shown twice or the
    // rows of two chunks overlapped, the set would be smaller than the total.
    QSet<QString> targets;
    for (const ytsrcblk& row : rows)
        targets.insert(Q(row.code.empty() ? row.channel_url : row.code));
    QCOMPARE(int(targets.size()), total); // no row comes twice
    // Only the last chunk's last button can lead to a further page, so the page is read again at
    // offset 1000, beyond every total in the table, which shows that chunk. A page with a single
    // chunk and no further page has no buttons, and the first condition then keeps back() from
    // being called on an empty vector.
    QCOMPARE(
        !r.buttons.empty() &&
            ParseContinuationAddress(
                ReadListingPage(page, address.toStdString() + "#rows=1000").buttons.back().address),
        next);
    for (const ytsrcblk& row : rows) {
        // Every row leads somewhere, and its kind says where.
        QCOMPARE(row.is_playlist, row.kind == ItemKind::Playlist);
        QCOMPARE(row.is_playlist, IsPlaylistCode(row.code));
        // The empty code is what tells the rest of the program to follow channel_url, so it must
        // occur for channels and for nothing else.
        QCOMPARE(row.code.empty(), row.kind == ItemKind::Channel);
        if (row.kind == ItemKind::Channel)
            QVERIFY2(row.channel_url.starts_with("https://www.youtube.com/"),
                     row.channel_url.c_str());
        QVERIFY2(!row.title.empty() && !row.thumb_url.empty(), row.code.c_str());
        // Badge texts and links to the row's own playlist are no uploaders.
        for (const char* text : {"View full playlist", "View full course", "Dubbed"})
            QVERIFY2(row.uploader != text, row.code.c_str());
    }
}

// The selected tab may hold an empty section list (tracking fields only) beside its grid.
void TestModernReader::emptySectionBesideTheGrid() {
    // Starts from a real capture and changes a single place, so everything else on the page stays
    // as the site sent it.
    QJsonObject data =
        QJsonDocument::fromJson(QByteArray::fromStdString(Modern(kChannel))).object();
    // Qt's JSON objects hand out copies. Each level is taken out, changed, and written back from
    // the inside outwards; if one of the write-backs below were left out, the page would stay as
    // it was.
    QJsonObject contents = data["contents"].toObject();
    QJsonObject browse = contents["twoColumnBrowseResultsRenderer"].toObject();
    QJsonArray tabs = browse["tabs"].toArray();
    int changed = 0;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        QJsonObject tab = tabs[i].toObject();
        QJsonObject renderer = tab["tabRenderer"].toObject();
        // Only the selected tab carries the content that is read. The other tabs are left alone.
        if (!renderer["selected"].toBool())
            continue;
        QJsonObject content = renderer["content"].toObject();
        // The section list holds no contents at all. A reader that took the mere presence of this
        // member as the sign of a list would find no rows and miss the grid beside it.
        content["sectionListRenderer"] = QJsonObject{{"trackingParams", "CAAQhGciEwj"}};
        renderer["content"] = content;
        tab["tabRenderer"] = renderer;
        tabs[i] = tab;
        ++changed;
    }
    // Makes sure that the edit really took place. Otherwise the checks below would pass on the
    // untouched capture and prove nothing.
    QCOMPARE(changed, 1);
    browse["tabs"] = tabs;
    contents["twoColumnBrowseResultsRenderer"] = browse;
    data["contents"] = contents;
    const std::string page = QJsonDocument(data).toJson().toStdString();
    const PageResult r = ReadListingPage(page, kChannelAddress);
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(AllRows(page, kChannelAddress).size(), std::size_t(30));
    // The same 30 rows and the same buttons as for the unchanged page in chunksAndButtons_data.
    QCOMPARE(Captions(r), (QStringList{"2", ">"}));
}

// A page without rows is a failure with a reason, never an empty success. The reasons rank as
// follows: an alert of the site, then a message inside the list, then the reader's own sentence,
// which counts the kinds it skipped.
void TestModernReader::noRowsSaysWhy_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("reason");

    QTest::newRow("channel behind an age gate")
        << QByteArray::fromStdString(Modern(kAgeGate)) << "Sign in to view this channel";
    // Nothing was skipped, so the sentence ends without the bracketed list.
    QTest::newRow("empty grid")
        << J("{'contents': {'twoColumnBrowseResultsRenderer': {'tabs': [{'tabRenderer': "
             "{'selected': true, 'content': {'richGridRenderer': {'contents': []}}}}]}}}")
        << "This page held no rows that KIVO can read.";
    // futureRenderer is counted twice, once on its own and once inside a richItemRenderer, whose
    // content is looked into. The shelf counts once and its video does not count, as shelves are
    // not opened. The names come out sorted and not in the order of the page: the lockup type
    // stands first although it is third here. An unknown lockup is named by its type.
    QTest::newRow("unknown kinds at every depth")
        << QByteArray::fromStdString(SearchAnswer(
               J("{'futureRenderer': {'videoId': 'f1'}}, {'richItemRenderer': {'content': "
                 "{'futureRenderer': {}}}}, {'lockupViewModel': {'contentId': 'x', "
                 "'contentType': 'LOCKUP_CONTENT_TYPE_HOLOGRAM'}}, {'shelfRenderer': {'content': "
                 "{'verticalListRenderer': {'items': [") +
               Video("s1") + "]}}}}"))
        << "This page held no rows that KIVO can read (skipped: LOCKUP_CONTENT_TYPE_HOLOGRAM 1, "
           "futureRenderer 2, shelfRenderer 1).";
    // Rows of a known kind that merely lack their fields are dropped without being counted. The
    // one exception is the lockup without a type: its kind cannot be told, so it is listed under
    // the name of the lockup itself.
    QTest::newRow("rows whose every field is missing")
        << QByteArray::fromStdString(SearchAnswer(
               J("{'videoRenderer': {}}, {'lockupViewModel': {}}, "
                 "{'shortsLockupViewModel': {}}, {'reelItemRenderer': {}}, "
                 "{'channelRenderer': {}}, {'playlistRenderer': {}}, "
                 "{'compactRadioRenderer': {}}, {'richItemRenderer': {}}, "
                 "{'lockupViewModel': {'contentType': 'LOCKUP_CONTENT_TYPE_PODCAST'}}")))
        << "This page held no rows that KIVO can read (skipped: lockupViewModel 1).";
    // The names of kinds come from the page and end up in a message. The escaped line break and
    // the NUL are real characters once the JSON is read, and each is shown as a question mark.
    QTest::newRow("a kind named with a line break and a NUL: still one line")
        << QByteArray::fromStdString(SearchAnswer(J("{'item\\nSe\\u0000ction': {}}")))
        << "This page held no rows that KIVO can read (skipped: item?Se?ction 1).";
    QTest::newRow("a kind named longer than any of the site's, cut")
        << QByteArray::fromStdString(
               SearchAnswer("{\"" + QByteArray(79, 'k') + "\u00e9\u00e9\": {}}"))
        << "This page held no rows that KIVO can read (skipped: " + QString(79, 'k') + " 1).";
    // Twelve kinds are met and ten are named; the remaining two are only counted, which keeps the
    // message short however many kinds a page holds.
    QTest::newRow("more kinds than a message names")
        << QByteArray::fromStdString(SearchAnswer(
               J("{'k00': {}}, {'k01': {}}, {'k02': {}}, {'k03': {}}, {'k04': {}}, {'k05': {}}, "
                 "{'k06': {}}, {'k07': {}}, {'k08': {}}, {'k09': {}}, {'k10': {}}, {'k11': {}}")))
        << "This page held no rows that KIVO can read (skipped: k00 1, k01 1, k02 1, k03 1, k04 "
           "1, k05 1, k06 1, k07 1, k08 1, k09 1 and 2 more kinds).";
    QTest::newRow("the site's message in the list")
        << QByteArray::fromStdString(SearchAnswer(
               J("{'messageRenderer': {'text': {'runs': [{'text': 'No more results'}]}}}")))
        << "No more results";
    // Both texts are present, so this fixes their rank: the alert speaks for the whole page, the
    // message only for its list.
    QTest::newRow("an alert wins over the list's message")
        << J("{'alerts': [{'alertWithButtonRenderer': {'text': {'simpleText': 'Gone.'}}}], "
             "'contents': {'twoColumnBrowseResultsRenderer': {'tabs': [{'tabRenderer': "
             "{'selected': true, 'content': {'sectionListRenderer': {'contents': "
             "[{'messageRenderer': {'text': {'simpleText': 'Empty'}}}]}}}}]}}}")
        << "Gone.";
}

void TestModernReader::noRowsSaysWhy() {
    QFETCH(QByteArray, page);
    QFETCH(QString, reason);
    // One address serves all rows of the table, the search answers too: the reader goes by the
    // data and not by the address when it looks for the list.
    const PageResult r = ReadListingPage(page.toStdString(), kChannelAddress);
    QVERIFY(r.failed);
    QVERIFY(r.items.empty() && r.buttons.empty());
    QCOMPARE(Q(r.reason), reason);
}

namespace {

// A lockup of a video whose metadata rows are the given rows.
QByteArray VideoLockup(const QByteArray& id, const QByteArray& rows) {
    // Converts everything it is given, so the rows may still be in single quotes. lockupRows
    // converts the result once more, which changes nothing.
    return J(
        "{'lockupViewModel': {'contentId': '" + id +
        "', 'contentType': 'LOCKUP_CONTENT_TYPE_VIDEO', 'metadata': {'lockupMetadataViewModel': "
        "{'title': {'content': 'T'}, 'metadata': {'contentMetadataViewModel': {'metadataRows': [" +
        rows + "]}}}}}}");
}

// A row of one or two parts. Two parts are how the site writes views and age side by side; a
// single one is usually the uploader.
QByteArray PartsRow(const QByteArray& first, const QByteArray& second = {}) {
    QByteArray row = "{'metadataParts': [{'text': {'content': '" + first + "'}}";
    if (!second.isEmpty())
        row += ", {'text': {'content': '" + second + "'}}";
    return row + "]}";
}

// This row has badges and no parts at all. A reader that counted rows by position would take it
// for the uploader's or the views' row, and the tests below move it through each place.
const QByteArray kBadgeRow = "{'badges': [{'badgeViewModel': {'badgeText': 'Dubbed'}}]}";

} // namespace

// Each case writes the same facts with a badge row, an empty row or a link in a different place.
// The result must not depend on where the extra row stands.
void TestModernReader::lockupRows_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("fields"); // uploader, meta_views, meta_age, channel_url

    const QByteArray owner = PartsRow("Ann");
    const QByteArray counts = PartsRow("43k views", "1 day ago");
    const QStringList ann{"Ann", "43k views", "1 day ago", ""};
    // What is expected when no row names an uploader: the name of the channel that the page
    // belongs to, from its channelMetadataRenderer. The two texts of the counts row must not slip
    // into the uploader's field.
    const QStringList own{"Own channel", "43k views", "1 day ago", ""};
    QTest::newRow("badge row first")
        << VideoLockup("v", kBadgeRow + ", " + owner + ", " + counts) << ann;
    QTest::newRow("badge row between")
        << VideoLockup("v", owner + ", " + kBadgeRow + ", " + counts) << ann;
    QTest::newRow("badge row last")
        << VideoLockup("v", owner + ", " + counts + ", " + kBadgeRow) << ann;
    // The first row with parts is the counts row here. That it comes first does not make "43k
    // views" an uploader.
    QTest::newRow("no uploader row, badge after the counts")
        << VideoLockup("v", counts + ", " + kBadgeRow) << own;
    QTest::newRow("two badge rows, a fundraiser among them")
        << VideoLockup("v", kBadgeRow + ", " + counts +
                                ", {'badges': [{'badgeViewModel': {'badgeText': 'Fundraiser'}}]}")
        << own;
    // A row of parts may be present and empty. It is passed over in the same way as a badge row.
    QTest::newRow("empty parts row") << VideoLockup("v", "{'metadataParts': []}, " + counts) << own;
    // Both a browse id and a canonical address are given; the address with the handle wins over
    // the id and is made absolute.
    QTest::newRow("the uploader's link gives the channel")
        << VideoLockup("v",
                       "{'metadataParts': [{'text': {'content': 'Ann', 'commandRuns': [{'onTap': "
                       "{'innertubeCommand': {'browseEndpoint': {'browseId': 'UCann', "
                       "'canonicalBaseUrl': '/@ann'}}}}]}}]}, " +
                           counts)
        << QStringList{"Ann", "43k views", "1 day ago", "https://www.youtube.com/@ann"};
    // The browse id names a playlist and not a channel, so the linked text cannot be an uploader
    // and the page's channel is used. The text itself is not what decides.
    QTest::newRow("a link to a playlist is no uploader")
        << VideoLockup("v", "{'metadataParts': [{'text': {'content': 'View full playlist', "
                            "'commandRuns': [{'onTap': {'innertubeCommand': {'browseEndpoint': "
                            "{'browseId': 'VLPL1'}}}}]}}]}, " +
                                counts)
        << own;
}

void TestModernReader::lockupRows() {
    QFETCH(QByteArray, row);
    QFETCH(QStringList, fields);
    // A channel's page: rows that name no uploader are the channel's own.
    const std::string page =
        (J("{'metadata': {'channelMetadataRenderer': {'title': 'Own channel'}}, 'contents': "
           "{'twoColumnBrowseResultsRenderer': {'tabs': [{'tabRenderer': {'selected': true, "
           "'content': {'richGridRenderer': {'contents': [{'richItemRenderer': {'content': ") +
         J(row) + "}}]}}}}]}}}")
            .toStdString();
    const PageResult r = ReadListingPage(page, kChannelAddress);
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(r.items.size(), std::size_t(1));
    const ytsrcblk& item = r.items[0];
    QCOMPARE(
        (QStringList{Q(item.uploader), Q(item.meta_views), Q(item.meta_age), Q(item.channel_url)}),
        fields);
}

namespace {

// A lockup of a channel, in the shape of the other lockups: its id, where a tap leads, its
// picture and its rows of parts.
QByteArray ChannelLockup(const QByteArray& id, const QByteArray& tap, const QByteArray& rows) {
    // The avatar's address has no scheme, so every case also checks that it is made absolute with
    // https. Without a tap an empty command is written, and the id is then all that is left to
    // lead to the channel.
    return J("{'lockupViewModel': {'contentId': '" + id +
             "', 'contentType': 'LOCKUP_CONTENT_TYPE_CHANNEL', 'contentImage': "
             "{'decoratedAvatarViewModel': {'avatar': {'avatarViewModel': {'image': {'sources': "
             "[{'url': '//yt3.example/" +
             id +
             "', 'width': 176}]}}}}}, 'metadata': {'lockupMetadataViewModel': {'title': "
             "{'content': 'Name " +
             id + "'}, 'metadata': {'contentMetadataViewModel': {'metadataRows': [" + rows +
             "]}}}}, 'rendererContext': {'commandContext': {'onTap': {'innertubeCommand': " +
             (tap.isEmpty() ? QByteArray("{}") : tap) + "}}}}}");
}

// The base address is left out altogether when it is empty, since a member that is missing and one
// that is empty are different things in the JSON.
QByteArray BrowseTo(const QByteArray& id, const QByteArray& base = {}) {
    return "{'browseEndpoint': {'browseId': '" + id + "'" +
           (base.isEmpty() ? QByteArray() : ", 'canonicalBaseUrl': '" + base + "'") + "}}";
}

} // namespace

void TestModernReader::channelLockups_data() {
    QTest::addColumn<QByteArray>("row");
    // channel_url, title, uploader (the handle), meta_views, video_count, description, thumb_url
    QTest::addColumn<QStringList>("fields");

    // The texts are told apart by what they say and not by their row: the handle, the subscribers
    // and the videos land in three different fields, although two of them share a row.
    QTest::newRow("handle and subscribers in one row, videos in the next")
        << ChannelLockup("UCa", BrowseTo("UCa", "/@ann"),
                         PartsRow("@ann", "1.2M subscribers") + ", " + PartsRow("300 videos"))
        << QStringList{"https://www.youtube.com/@ann",
                       "Name UCa",
                       "@ann",
                       "1.2M subscribers",
                       "300 videos",
                       "",
                       "https://yt3.example/UCa"};
    // With neither a tap nor rows, the address is built from the id, as /channel/UCb. An address
    // of that form contains no handle, so the uploader stays empty.
    QTest::newRow("only its id: the channel's address, no texts")
        << ChannelLockup("UCb", {}, {}) << QStringList{"https://www.youtube.com/channel/UCb",
                                                       "Name UCb",
                                                       "",
                                                       "",
                                                       "",
                                                       "",
                                                       "https://yt3.example/UCb"};
    // No part gives the handle here, so it is taken from the end of the channel's address. A text
    // that is neither a handle nor a count becomes the description, and the badge row between the
    // others is ignored.
    QTest::newRow("the handle from the address, a line about the channel")
        << ChannelLockup("UCc", BrowseTo("UCc", "/@cee"),
                         PartsRow("5 subscribers") + ", " + kBadgeRow + ", " +
                             PartsRow("Makes things", "12 videos"))
        << QStringList{"https://www.youtube.com/@cee",
                       "Name UCc",
                       "@cee",
                       "5 subscribers",
                       "12 videos",
                       "Makes things",
                       "https://yt3.example/UCc"};
}

// The same rows are read once as a search page and once as the related column of a watch page,
// which must agree on every field except the description. For the related column the expected list
// is rebuilt with an empty text in place of the description.
void TestModernReader::channelLockups() {
    QFETCH(QByteArray, row);
    QFETCH(QStringList, fields);
    // A lockup that leads to no channel is no row: a playlist's browse id and no channel id.
    const QByteArray nowhere = ChannelLockup("x", J(BrowseTo("VLPL1")), {});
    // Three entries go in and two come out: the row, a lockup that leads nowhere, and the row
    // again inside a grid cell. The wrapped row must give an item equal to the bare one.
    const std::string rows =
        J(row + ", " + nowhere + ", {'richItemRenderer': {'content': " + row + "}}").toStdString();
    for (const bool related : {false, true}) {
        const std::string page =
            related ? (J("{'contents': {'twoColumnWatchNextResults': {'secondaryResults': "
                         "{'secondaryResults': {'results': [") +
                       QByteArray::fromStdString(rows) + "]}}}}}")
                          .toStdString()
                    : SearchAnswer(QByteArray::fromStdString(rows));
        const PageResult r =
            related ? ReadWatchPage(page, "abc") : ReadListingPage(page, kSearchAddress);
        QVERIFY2(!r.failed, r.reason.c_str());
        // The row, and the same row in a grid cell.
        QCOMPARE(r.items.size(), std::size_t(2));
        QCOMPARE(r.items[0], r.items[1]);
        const ytsrcblk& item = r.items[0];
        QCOMPARE(item.kind, ItemKind::Channel);
        QVERIFY(item.code.empty() && !item.is_playlist);
        // The related column shows no descriptions.
        QCOMPARE(
            (QStringList{Q(item.channel_url), Q(item.title), Q(item.uploader), Q(item.meta_views),
                         Q(item.video_count), Q(item.description), Q(item.thumb_url)}),
            related ? fields.mid(0, 5) + QStringList{""} + fields.mid(6) : fields);
    }
}

// Kinds and lengths are listed apart from the codes, because a Short is known in different ways:
// by its renderer, or by where a video row leads.
void TestModernReader::shortsAndMixes_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("durations");

    const int video = int(ItemKind::Video);
    const int list = int(ItemKind::Playlist);
    // The trailing underscore is needed because "short" is a keyword.
    const int short_ = int(ItemKind::Short);
    // The second entry has a headline but no id. Without an id it could not be opened, so it gives
    // no row.
    QTest::newRow("Shorts of 2021-2024: reelItemRenderer")
        << QByteArray("{'richItemRenderer': {'content': {'reelItemRenderer': {'videoId': 'r1', "
                      "'headline': {'simpleText': 'H'}, 'viewCountText': {'simpleText': '5 "
                      "views'}}}}}, {'reelItemRenderer': {'headline': {'simpleText': 'no id'}}}")
        << QStringList{"r1"} << QList<int>{short_} << QStringList{"Short"};
    // The two Shorts give their ids in different places: the first directly, the second only in
    // the command that a tap would run.
    QTest::newRow("a playlist of Shorts: a grid in an item section")
        << QByteArray("{'gridRenderer': {'items': [{'reelItemRenderer': {'videoId': 'g1'}}, "
                      "{'shortsLockupViewModel': {'onTap': {'innertubeCommand': "
                      "{'reelWatchEndpoint': {'videoId': 'g2'}}}}}]}}")
        << QStringList{"g1", "g2"} << QList<int>{short_, short_} << QStringList{"Short", "Short"};
    // A mix is coded like a playlist, with the video its link opens and its list id:
    // m1&list=RDmix. The last mix names no video to start with and is left out.
    QTest::newRow("podcast lockup and a mix of the related column")
        << QByteArray("{'lockupViewModel': {'contentId': 'PLpod', 'contentType': "
                      "'LOCKUP_CONTENT_TYPE_PODCAST', 'rendererContext': {'commandContext': "
                      "{'onTap': {'innertubeCommand': {'watchEndpoint': {'videoId': 'ep1', "
                      "'playlistId': 'PLpod'}}}}}}}, {'compactRadioRenderer': {'playlistId': "
                      "'RDmix', 'title': {'simpleText': 'Mix'}, 'navigationEndpoint': "
                      "{'watchEndpoint': {'videoId': 'm1', 'playlistId': 'RDmix'}}}}, "
                      "{'compactRadioRenderer': {'playlistId': 'RDnone'}}")
        << QStringList{"ep1&list=PLpod", "m1&list=RDmix"} << QList<int>{list, list}
        << QStringList{"", ""};
    // The first row is an ordinary video renderer whose link opens it as a Short. That makes its
    // kind Short, but the length the site gives, 0:40, is kept and not replaced by the word
    // "Short".
    QTest::newRow("a video row opened as a Short keeps its length")
        << QByteArray("{'videoRenderer': {'videoId': 's1', 'lengthText': {'simpleText': '0:40'}, "
                      "'navigationEndpoint': {'reelWatchEndpoint': {'videoId': 's1'}}}}, "
                      "{'videoRenderer': {'videoId': 'v1'}}")
        << QStringList{"s1", "v1"} << QList<int>{short_, video} << QStringList{"0:40", ""};
}

void TestModernReader::shortsAndMixes() {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, codes);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, durations);
    // Search results and the related column must read these shapes alike, so each case runs
    // through both entry points with the same expectations.
    for (const bool related : {false, true}) {
        const std::string page =
            related ? (J("{'contents': {'twoColumnWatchNextResults': {'secondaryResults': "
                         "{'secondaryResults': {'results': [") +
                       J(rows) + "]}}}}}")
                          .toStdString()
                    : SearchAnswer(J(rows));
        const PageResult r =
            related ? ReadWatchPage(page, "abc") : ReadListingPage(page, kSearchAddress);
        QVERIFY2(!r.failed, r.reason.c_str());
        QCOMPARE(Codes(r), codes);
        QList<int> read_kinds;
        QStringList read_durations;
        for (const ytsrcblk& item : r.items) {
            read_kinds << int(item.kind);
            read_durations << Q(item.duration);
            QCOMPARE(item.is_playlist, IsPlaylistCode(item.code));
        }
        QCOMPARE(read_kinds, kinds);
        QCOMPARE(read_durations, durations);
    }
}

// The reader shows a long page in chunks of 20 rows. The chunk wanted is given behind "#rows=" in
// the address, and the buttons lead to the other chunks of the same page or, at the end, to the
// site's next page.
void TestModernReader::chunksAndButtons_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("targets"); // row offset each button leads to; -1: next page

    const QString channel = kChannelAddress;
    const QString playlist = kPlaylistAddress;
    // Twenty rows fill one chunk exactly, so there are no numbers and ">" leads straight to the
    // next page.
    QTest::newRow("search: 20 rows, then the next page")
        << kSearch << kSearchAddress << 20 << "o8Yc-v_2k-8" << QStringList{">"} << QList<int>{-1};
    // As long as a chunk is left, ">" leads to it and not to the site's next page; here it goes to
    // the same offset as "2".
    QTest::newRow("channel, chunk 1 of 2") << kChannel << channel << 20 << "BD-LB23rRBE"
                                           << QStringList{"2", ">"} << QList<int>{20, 20};
    // On the last chunk ">" changes its meaning and leads to the next page. "<" and "1" both lead
    // to offset 0.
    QTest::newRow("channel, chunk 2 of 2")
        << kChannel << channel + "#rows=20" << 10 << "csc1XyD8Jck" << QStringList{"<", "1", ">"}
        << QList<int>{0, 0, -1};
    // With 30 rows the chunks start at 0 and 20, so 400 is brought back to 20. An address kept
    // from a longer page still shows something.
    QTest::newRow("offset beyond the rows shows the last chunk")
        << kChannel << channel + "#rows=400" << 10 << "csc1XyD8Jck" << QStringList{"<", "1", ">"}
        << QList<int>{0, 0, -1};
    // 25 lies in the chunk that starts at 20, so it is rounded down to that start and the chunk is
    // shown whole, not from the 25th row on.
    QTest::newRow("offset inside a chunk shows that chunk")
        << kChannel << channel + "#rows=25" << 10 << "csc1XyD8Jck" << QStringList{"<", "1", ">"}
        << QList<int>{0, 0, -1};
    // An offset that is no number counts as 0 and is not an error.
    QTest::newRow("malformed offset shows the first chunk")
        << kChannel << channel + "#rows=x" << 20 << "BD-LB23rRBE" << QStringList{"2", ">"}
        << QList<int>{20, 20};
    QTest::newRow("playlist, chunk 1 of 5")
        << kPlaylist << playlist << 20 << "u2ah9tWTkmk" << QStringList{"2", "3", "4", "5", ">"}
        << QList<int>{20, 40, 60, 80, 20};
    // The chunk on view has no button of its own, so "4" is missing between "3" and "5". "<" leads
    // to 40 and ">" to 80, the neighbours of 60.
    QTest::newRow("playlist, chunk 4 of 5")
        << kPlaylist << playlist + "#rows=60" << 20 << "4LcNr0T2yAA"
        << QStringList{"<", "1", "2", "3", "5", ">"} << QList<int>{40, 0, 20, 40, 80, 80};
    QTest::newRow("playlist, chunk 5 of 5")
        << kPlaylist << playlist + "#rows=80" << 20 << "IrEFKJnl1H8"
        << QStringList{"<", "1", "2", "3", "4", ">"} << QList<int>{60, 0, 20, 40, 60, -1};
    // A continuation answer is divided like any other page. Its offset is added to the
    // continuation address, so that address has to bear a "#rows=" part too.
    QTest::newRow("channel continuation answer, chunk 1 of 2")
        << kChannelMore << QString::fromStdString(BrowseContinuation("abc")) << 20 << "CIFHx7_z3Vc"
        << QStringList{"2", ">"} << QList<int>{20, 20};
}

void TestModernReader::chunksAndButtons() {
    QFETCH(QString, file);
    QFETCH(QString, address);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, targets);
    const std::string where = address.toStdString();
    const PageResult r = ReadListingPage(Modern(file), where);
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(int(r.items.size()), count);
    QCOMPARE(Q(r.items.front().code), first);
    QCOMPARE(Captions(r), captions);
    QCOMPARE(r.buttons.size(), std::size_t(targets.size()));
    for (std::size_t i = 0; i < r.buttons.size(); ++i) {
        const ytbtn& button = r.buttons[i];
        // The buttons lead by address alone; a query here would mean a new search.
        QVERIFY(button.query.empty());
        if (targets[qsizetype(i)] < 0) {
            QVERIFY2(ParseContinuationAddress(button.address), button.address.c_str());
        } else {
            // Both addresses must come down to the same one once the offset is taken off. That is
            // what lets another chunk be shown from the page already loaded instead of asking the
            // site again.
            QCOMPARE(Q(FetchAddress(button.address)), Q(FetchAddress(where)));
            QCOMPARE(RowsOffset(button.address), targets[qsizetype(i)]);
        }
    }
}

// The button for the next page has to carry everything that the next answer will not repeat: the
// search text, the channel's name or the playlist's title. Each case checks that the one that
// applies is filled and the others stay empty.
void TestModernReader::continuationButtons() {
    struct Case {
        QString file;
        std::string address;
        std::string api;
        std::string search;
        std::string channel;
        std::string playlist;
    };
    // The offsets point at the last chunk, since only there does the last button lead to a further
    // page: 20 for the 30 rows of the channel, 80 for the 100 of the playlist. The search fits
    // into one chunk and needs none.
    const Case cases[] = {
        {kSearch, kSearchAddress, std::string(kSearchApi), "cirque du soleil", "", ""},
        {kChannel, std::string(kChannelAddress) + "#rows=20", std::string(kBrowseApi), "",
         "Creative Commons", ""},
        {kPlaylist, std::string(kPlaylistAddress) + "#rows=80", std::string(kBrowseApi), "", "",
         "TOP 150 Songs 2026 - List of Best Music 2026 (Today's Hits Playlist)"},
    };
    for (const Case& c : cases) {
        const PageResult r = ReadListingPage(Modern(c.file), c.address);
        QVERIFY(!r.buttons.empty());
        const std::optional<Continuation> next = ParseContinuationAddress(r.buttons.back().address);
        QVERIFY2(next, qPrintable(c.file));
        QCOMPARE(next->api_path, c.api);
        // The expected token is read from the raw file by TokenIn, so a mistake in the reader's
        // own search for the list's end cannot cancel itself out.
        QCOMPARE(next->token, TokenIn(c.file));
        QCOMPARE(next->search_text, c.search);
        QCOMPARE(next->channel, c.channel);
        QCOMPARE(next->playlist, c.playlist);
        // A JSON answer loaded from a page's own address names no client: the fallback's.
        QCOMPARE(next->client_version, std::string(kFallbackClientVersion));
        QCOMPARE(next->hl, std::string("en"));
        QCOMPARE(next->gl, std::string("US"));
    }
}

// Follows a chain of pages: what one continuation address carries has to appear again in the
// address made from its answer. Otherwise the second further page would lose the client or the
// name.
void TestModernReader::continuationAnswerKeepsItsClient() {
    const std::string from = BrowseContinuation("previous", "Creative Commons");
    // The second chunk is asked for, because the first one's last button only leads to that chunk.
    PageResult r = ReadListingPage(Modern(kChannelMore), from + "#rows=20");
    std::optional<Continuation> next = ParseContinuationAddress(r.buttons.back().address);
    QVERIFY(next);
    QCOMPARE(next->token, TokenIn(kChannelMore));
    // ... and the channel's name, which the answer itself does not give.
    QCOMPARE(next->channel, std::string("Creative Commons"));
    QCOMPARE(next->client_version, std::string("2.20260519.10.00"));
    QCOMPARE(next->hl, std::string("en-GB"));
    QCOMPARE(next->gl, std::string("GB"));

    // A search continuation passes its search text and filters on, so the tab can still name
    // the search.
    Continuation search;
    search.api_path = std::string(kSearchApi);
    search.token = "t1";
    search.client_version = "2.1";
    search.hl = "de";
    search.gl = "AT";
    search.search_text = "x & y";
    search.search_param = "EgIQA_ABAQ=="; // and its filters
    // `after` brings its comma, as SearchAnswer expects. The single row fits into one chunk, so
    // the only button is the one for the next page.
    r = ReadListingPage(SearchAnswer(Video("v1"), "," + MoreRows("/youtubei/v1/search", "t2")),
                        ContinuationAddress(search));
    // The answer holds no search text; the title is made from the one in the address, with its "&"
    // kept plain.
    QCOMPARE(Q(r.page_title), QString("x & y - YouTube"));
    next = ParseContinuationAddress(r.buttons.back().address);
    QVERIFY(next);
    // Only the token may change from one page to the next. With it replaced, the whole structures
    // are compared, so the filters and the client are covered without naming each one.
    search.token = "t2";
    QVERIFY(*next == search);
}

// A title comes from the HTML page's own title element, from the data, or from the address,
// depending on what there is. The table has a case for each of them, and one for having none.
void TestModernReader::pageTitles_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::newRow("search answer") << QByteArray::fromStdString(Modern(kSearch)) << kSearchAddress
                                   << "cirque du soleil - YouTube";
    QTest::newRow("channel answer") << QByteArray::fromStdString(Modern(kChannel))
                                    << kChannelAddress << "Creative Commons - YouTube";
    // Neither the answer nor the address names the channel, so the program's general title is
    // used.
    QTest::newRow("channel continuation answer")
        << QByteArray::fromStdString(Modern(kChannelMore))
        << QString::fromStdString(BrowseContinuation("x")) << "YT SEARCH";
    QTest::newRow("channel continuation answer, named by its address")
        << QByteArray::fromStdString(Modern(kChannelMore))
        << QString::fromStdString(BrowseContinuation("x", "Creative Commons"))
        << "Creative Commons - YouTube";
    QTest::newRow("playlist answer")
        << QByteArray::fromStdString(Modern(kPlaylist)) << kPlaylistAddress
        << "TOP 150 Songs 2026 - List of Best Music 2026 (Today's Hits Playlist) - YouTube";
    // The title element is markup, so its "&amp;" is decoded. Names taken from the JSON, as in the
    // cases above, are plain already.
    QTest::newRow("HTML page's own title, decoded")
        << "<title>a &amp; b - YouTube</title><script>var ytInitialData = " +
               QByteArray::fromStdString(SearchAnswer(Video("v"))) + ";</script>"
        << kSearchAddress << "a & b - YouTube";
}

void TestModernReader::pageTitles() {
    QFETCH(QByteArray, page);
    QFETCH(QString, address);
    QFETCH(QString, title);
    const PageResult r = ReadListingPage(page.toStdString(), address.toStdString());
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Q(r.page_title), title);
}

void TestModernReader::htmlResultsPage() {
    const PageResult r =
        ReadListingPage(Modern(kEmptyResults), "https://www.youtube.com/results?search_query=");
    // The site's own words, not an empty success.
    QVERIFY(r.failed);
    QCOMPARE(Q(r.reason), QString("No results found"));
    QVERIFY(r.items.empty());
    QVERIFY(r.buttons.empty());
    // With an empty search there is nothing to name the page by, and the general title is used
    // here as well.
    QCOMPARE(Q(r.page_title), QString("YT SEARCH"));
}

// A page loaded as HTML states the client and the languages it was made for in its ytcfg block.
// The continuation has to be asked for as that same client, not as the fallback's that bare
// answers get.
void TestModernReader::htmlPageContinuationUsesItsClient() {
    // J() covers only the text up to the assignment. The search answer behind it is finished JSON
    // already.
    const QByteArray page =
        J("<html><head><title>x - YouTube</title></head><script>ytcfg.set({'INNERTUBE_CONTEXT': "
          "{'client': {'hl': 'de', 'gl': 'AT', 'clientName': 'WEB', 'clientVersion': "
          "'2.20250101.00.00'}}, 'INNERTUBE_CLIENT_VERSION': '2.20250101.00.00'});</script>"
          "<script>var ytInitialData = ") +
        QByteArray::fromStdString(
            SearchAnswer(Video("v1"), "," + MoreRows("/youtubei/v1/search", "tok"))) +
        ";</script></html>";
    const PageResult r = ReadListingPage(page.toStdString(), kSearchAddress);
    // One row and a further page give a single button, which makes buttons[0] below valid.
    QCOMPARE(Captions(r), QStringList{">"});
    const std::optional<Continuation> next = ParseContinuationAddress(r.buttons[0].address);
    QVERIFY(next);
    QCOMPARE(next->token, std::string("tok"));
    QCOMPARE(next->client_version, std::string("2.20250101.00.00"));
    QCOMPARE(next->hl, std::string("de"));
    QCOMPARE(next->gl, std::string("AT"));
    // The page's title element says "x", yet the search text is that of the address.
    QCOMPARE(next->search_text, std::string("cirque du soleil"));
}

void TestModernReader::watchPage() {
    const std::string page = Modern(kWatch);
    // The second code names a list that this page does not show. Everything read must be the same
    // for both codes, the empty playlist included.
    for (const char* code : {"K4DyBUG242c", "K4DyBUG242c&list=PL1"}) {
        const PageResult r = ReadWatchPage(page, code);
        QVERIFY2(!r.failed, r.reason.c_str());
        const QString title = "Cartoon, J\u00e9ja - On & On (feat. Daniel Levi) | Electronic Pop | "
                              "NCS - Copyright Free Music";
        QCOMPARE(Q(r.video_title), title);
        QCOMPARE(Q(r.page_title), title + " - YouTube");
        // The description is put together from several parts of the answer: the uploader, the
        // views and the date on a line each, then an empty line and the video's own text. The date
        // gets its "Published on" from DateLine.
        QVERIFY2(Q(r.description)
                     .startsWith("NoCopyrightSounds\n559,590,608 views\nPublished on 9 Jul "
                                 "2015\n\nNCS/NoCopyrightSounds: Empowering Creators through No "
                                 "Copyright & Royalty Free Music\nFollow on Spotify: "
                                 "https://ncs.lnk.to/ncsreleasesid\n\nFree Download:"),
                 r.description.c_str());
        QVERIFY(r.description.ends_with("#ncsmusic #electronicmusic #cartoon"));
        // The uploader's channel, for Subscribe.
        QCOMPARE(Q(r.channel_url), Q(SiteOrigin()) + "/channel/UC_aEa8K-EOJ3D6gOs7HcyNg");
        // A "next" answer has no player data: no length.
        QCOMPARE(r.facts, (VideoFacts{"NoCopyrightSounds", "559,590,608 views",
                                      "Published on 9 Jul 2015", ""}));
        QCOMPARE(r.items.size(), std::size_t(20));
        QCOMPARE(Q(r.items[0].code), QString("hbK5C_DxiKk"));
        QCOMPARE(Q(r.items[19].code), QString("Fmji3wce4rc"));
        // Related rows are not divided into chunks, and the continuation behind them is not
        // offered, so a watch page has no buttons.
        QVERIFY(r.buttons.empty());
        // This page shows no playlist, whatever the code says.
        QVERIFY(r.playlist.empty());
        QVERIFY(r.playlist_title.empty());
    }
}

// Some answers carry the video's title and text only in the description panel.
void TestModernReader::watchPageFromTheDescriptionPanel() {
    QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(Modern(kWatch))).object();
    QJsonObject contents = data["contents"].toObject();
    QJsonObject watch = contents["twoColumnWatchNextResults"].toObject();
    // With the whole "results" part gone, the primary and secondary info are gone too. The title,
    // the counts and the text can then only come from the panel elsewhere in the answer. As above,
    // the changed copies must be written back.
    watch.remove("results");
    contents["twoColumnWatchNextResults"] = watch;
    data["contents"] = contents;
    const PageResult r = ReadWatchPage(QJsonDocument(data).toJson().toStdString(), "K4DyBUG242c");
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Q(r.video_title),
             QString("Cartoon, J\u00e9ja - On & On (feat. Daniel Levi) | Electronic Pop | NCS - "
                     "Copyright Free Music"));
    // The same three lines at the top as in watchPage: which source was used must not show in the
    // result.
    QVERIFY2(Q(r.description)
                 .startsWith("NoCopyrightSounds\n559,590,608 views\nPublished on 9 Jul 2015\n\nNCS/"
                             "NoCopyrightSounds: Empowering Creators"),
             r.description.c_str());
    QVERIFY(r.description.ends_with("#ncsmusic #electronicmusic #cartoon"));
    QCOMPARE(r.items.size(), std::size_t(20));
}

// The related column of 2024: compactVideoRenderer, compactPlaylistRenderer and mixes as
// compactRadioRenderer, then a continuation.
void TestModernReader::relatedMixesOf2024() {
    const PageResult r = ReadWatchPage(Modern(kRelatedMixes2024), "FAqYW76GLPA");
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(r.items.size(), std::size_t(19));
    // Six rows from the third one on, chosen because they mix the shapes: a plain video, playlists
    // and mixes, the latter two with "&list=" in their code.
    QCOMPARE(Codes(r).mid(2, 6),
             (QStringList{"0he3R37nALM", "H7x9hk7_TD0&list=PLRPR8uJQx5tFEI9oL6daVgYXhV0VqWFHz",
                          "CdbVv1FPSrs&list=RDEMMnpt0lXn9NxBswyw1mCYnA",
                          "NvZ3CN-vvsw&list=RDEMVXqrCNWdzuJTnl5_HiNgow",
                          "1_PWdjym25g&list=PLeQicMuyJfou9h92dBXHU8fp2WDe6nILx",
                          "Jko0h9dcwDM&list=RDJko0h9dcwDM"}));
    // The third code of the list above, as that list starts at index 2. A mix counts as a playlist
    // and keeps the site's own count, "50+ videos".
    const ytsrcblk& mix = r.items[4];
    QCOMPARE(mix.kind, ItemKind::Playlist);
    QCOMPARE(Q(mix.title), QString("Mix \u2013 Background Music for Videos"));
    QCOMPARE(Q(mix.video_count), QString("50+ videos"));
    QCOMPARE(Q(r.items[0].channel_url), QString("https://www.youtube.com/@musicgene1993"));
    // Every kind in this column is known. The continuation at its end is no row and must not be
    // counted as a skipped kind.
    QVERIFY(r.skipped.empty());
}

// Two captures in which the usual places fail: one has no info renderers at all, the other has
// badge rows at the end of its related rows. For some rows the exact fields are given, with the
// row's index first.
void TestModernReader::capturedWatchPages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description"); // its start
    QTest::addColumn<QString>("channel");     // the uploader's channel
    QTest::addColumn<QStringList>("first");   // the first related rows
    // index, code, uploader, views, duration, channel_url of some related rows
    QTest::addColumn<QList<QStringList>>("rows");

    // The panel gives no uploader, so the description starts with the views, without an empty
    // first line, and there is no channel address. The trailing space in one related uploader's
    // name is the site's own and is kept.
    QTest::newRow("no info renderers: all from the description panel")
        << kWatchWithoutInfo << "An8vtD1FDqs"
        << "Makani\u2019s first commercial-scale energy kite"
        << "91,663 views\nPublished on 16 May 2017\n\nIn December 2016, Makani generated "
           "electricity"
        << "" << QStringList{"enePU6YCdWo", "KV39wkUBFIQ", "zYDz08OYW6g"}
        << QList<QStringList>{{"1", "KV39wkUBFIQ", "Gorilla Tech ", "455k views", "14:49",
                               "https://www.youtube.com/@gorillatechofficial"},
                              {"19", "_HYBCFZdl_o", "Un Ciel, Mille Histoires", "106k views",
                               "28:35", "https://www.youtube.com/@MilleHistoires14"}};
    // Here the info renderers are present, and so the uploader's line and the channel's address
    // are too.
    QTest::newRow("related rows ending in badge rows (New, Auto-dubbed)")
        << kWatchBadgeRows << "udsB8KnIJTg"
        << "Praise the Casual: Ein Neuling trifft Dark Souls - Folge 5"
        << "Hooked\n2,232 views\nPublished on 22 Sept 2017\n\nVielen Dank f\u00fcr euren "
           "Patreon-Support"
        << "https://www.youtube.com/channel/UCPysfiuOv4VKBeXFFPhKXyw"
        << QStringList{"XCVWyEQB-Wg", "GWbBfiRyhC4", "wblADNCFm6Q"}
        << QList<QStringList>{{"0", "XCVWyEQB-Wg", "Joueur Du Grenier", "718k views", "29:50",
                               "https://www.youtube.com/@joueurdugrenier"},
                              {"19", "Fp0aVqTQfms", "CANAL+ Sport", "222k views", "20:09",
                               "https://www.youtube.com/@CanalplusSport"}};
}

void TestModernReader::capturedWatchPages() {
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QString, channel);
    QFETCH(QStringList, first);
    QFETCH(QList<QStringList>, rows);
    const PageResult r = ReadWatchPage(Modern(file), code.toStdString());
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Q(r.video_title), title);
    QVERIFY2(Q(r.description).startsWith(description), r.description.c_str());
    QCOMPARE(Q(r.channel_url), channel);
    // Both answers hold 20 related rows, then a continuation the watch page does not follow.
    QCOMPARE(r.items.size(), std::size_t(20));
    QVERIFY(r.buttons.empty());
    QCOMPARE(Codes(r).mid(0, first.size()), first);
    // The first column is the index of the row. It is repeated in the compared list only so that a
    // failure shows which row differs.
    for (const QStringList& row : rows) {
        const ytsrcblk& item = r.items[std::size_t(row[0].toInt())];
        QCOMPARE((QStringList{row[0], Q(item.code), Q(item.uploader), Q(item.meta_views),
                              Q(item.duration), Q(item.channel_url)}),
                 row);
    }
    for (const ytsrcblk& item : r.items) {
        QCOMPARE(item.kind, ItemKind::Video);
        QVERIFY2(!item.title.empty() && !item.uploader.empty(), item.code.c_str());
        // Its byline links nowhere: the uploader's picture gives the channel.
        QVERIFY2(item.channel_url.starts_with("https://www.youtube.com/@"), item.code.c_str());
        // A badge row shifts no field: every row keeps its views.
        QVERIFY2(item.meta_views.ends_with(" views"), item.code.c_str());
        // A badge text in the uploader's or the views' field is what a shift by one row would look
        // like.
        for (const char* badge : {"New", "Auto-dubbed", "Dubbed"})
            QVERIFY2(item.uploader != badge && item.meta_views != badge, item.code.c_str());
    }
    QVERIFY(r.skipped.empty());
}

// A podcast opens its first episode in its list, like a playlist.
void TestModernReader::podcastRow() {
    // The capture came from another search than the address says. That is no matter here, as the
    // rows do not depend on it.
    const PageResult r = ReadListingPage(Modern(kPlaylistSearch), kSearchAddress);
    QCOMPARE(r.items.size(), std::size_t(20));
    const ytsrcblk& podcast = r.items.back();
    QCOMPARE(Q(podcast.code), QString("PuUpwc4WWg8&list=PLIi5X8tybGdCmQNWQXg-o3trOHN_vh5c0"));
    QCOMPARE(podcast.kind, ItemKind::Playlist);
    QCOMPARE(Q(podcast.video_count), QString("29 episodes"));
    QCOMPARE(Q(podcast.uploader), QString("Test Succeed"));
}

// The position is not read from the page. PlaylistPos looks for the tab's own code among the
// entries, so each case names an entry and the place, counted from 0, where it stands.
void TestModernReader::mixPanelAndPosition_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("pos");
    QTest::newRow("the mix's own video, first") << kMixCode << 0;
    QTest::newRow("third entry") << "7xbPBxwYsqg&list=RDFAqYW76GLPA" << 2;
    // The code has an index at its end that the entries do not have, so the two cannot be compared
    // as whole strings. The site counts from 1, the position from 0: index 25 is position 24.
    QTest::newRow("last entry, with an index") << "bY0357VJE2U&list=RDFAqYW76GLPA&index=25" << 24;
}

void TestModernReader::mixPanelAndPosition() {
    QFETCH(QString, code);
    QFETCH(int, pos);
    const PageResult r = ReadWatchPage(Modern(kMix), code.toStdString());
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Q(r.playlist_title),
             QString("Mix \u2013 \u23ee Fresh Uplifting Beat No Copyright Free Summer Background "
                     "Music for Vlog | Rewind by Markvard"));
    QCOMPARE(r.playlist.size(), std::size_t(25));
    // An entry's code always carries the list, so going on to the next entry stays inside it.
    const yt_ple& second = r.playlist[1];
    QCOMPARE(Q(second.code), QString("lXAHklPqnpE&list=RDFAqYW76GLPA"));
    QCOMPARE(Q(second.uploader), QString("Tropical House Records"));
    QCOMPARE(Q(second.title), QString("Markvard - Everybody"));
    for (const yt_ple& entry : r.playlist)
        QVERIFY(IsPlaylistCode(entry.code) && VideoId(entry.code).size() == 11);
    // The view finds the tab's place in the list from the watch code.
    QCOMPARE(PlaylistPos(r.playlist, code.toStdString()), pos);

    // The same answer read with a bare video id: without a list in the code, the panel that the
    // page holds is left out.
    QVERIFY(ReadWatchPage(Modern(kMix), "FAqYW76GLPA").playlist.empty());
}

void TestModernReader::relatedRows() {
    const PageResult r = ReadWatchPage(Modern(kMix), kMixCode);
    QCOMPARE(r.items.size(), std::size_t(20));
    // The Shorts shelf between the rows is skipped.
    QVERIFY(!Codes(r).contains("-YGC9_ScBNo"));
    // Five rows from the fourth one on: two videos with a playlist and two mixes between them, all
    // of them lockups told apart by their data.
    QCOMPARE(Codes(r).mid(3, 5),
             (QStringList{"1JxlbFKFmP4", "RONI_t9AU3k&list=RDGMEMYH9CUrFO7CfLJpaD7UR85w",
                          "VGSfucIfYDo&list=PLHSLaG-jIk9Krjc9QZ3bva27A3o9Gf2gd",
                          "TSjWLGLpd5M&list=RDTSjWLGLpd5M", "mbTvieceCj4"}));
    const ytsrcblk& live = r.items[3];
    // In the related column a stream's length is the word "LIVE" from its badge. The search
    // capture's live row has an empty length instead.
    QCOMPARE(Q(live.duration), QString("LIVE"));
    QCOMPARE(Q(live.meta_views), QString("201 watching"));
    QCOMPARE(Q(live.uploader), QString("Deep Radio"));
    const ytsrcblk& mix = r.items[4];
    QVERIFY(mix.is_playlist);
    // A mix has no fixed number of videos, so the badge's word stands in the field for the count.
    // The uploader's field takes the line that names the artists.
    QCOMPARE(Q(mix.video_count), QString("Mix"));
    QCOMPARE(Q(mix.title), QString("Mix \u2013 Electronic music"));
    QCOMPARE(Q(mix.uploader), QString("Giusy Ferreri, Emmi, Gabriela Richardson and more"));
    for (const ytsrcblk& item : r.items) {
        // The column is narrow: ages and descriptions are left empty for every row, even where the
        // site gives them.
        QVERIFY(item.meta_age.empty() && item.description.empty());
        QCOMPARE(item.is_playlist, IsPlaylistCode(item.code));
        // The picture is the one nearest the 168 pixels a related row shows.
        QVERIFY2(item.thumb_url.find("-oaymw") != std::string::npos &&
                     (item.thumb_url.find("CKgBEF5I") != std::string::npos),
                 item.thumb_url.c_str());
    }
}

// Each case leaves out different pieces. The description must then close up: no blank line at the
// start, none at the end, and exactly one between the head and the text when both are there.
void TestModernReader::watchDescription_data() {
    QTest::addColumn<QByteArray>("primary");
    QTest::addColumn<QByteArray>("secondary");
    QTest::addColumn<QString>("description");

    // The views and the owner are used in several cases, still in single quotes and without outer
    // braces, as WatchAnswer wants them.
    const QByteArray views =
        "'viewCount': {'videoViewCountRenderer': {'viewCount': {'simpleText': '12 views'}}}";
    const QByteArray owner =
        "'owner': {'videoOwnerRenderer': {'title': {'runs': [{'text': 'Ann & Co'}]}}}";
    // The "\\n" is an escape within the JSON and becomes a real line break when read. The bare "1
    // Jan 2020" gets "Published on" in front of it.
    QTest::newRow("every piece")
        << views + ", 'dateText': {'simpleText': '1 Jan 2020'}"
        << owner + ", 'attributedDescription': {'content': 'Line 1\\nLine 2 & more'}"
        << "Ann & Co\n12 views\nPublished on 1 Jan 2020\n\nLine 1\nLine 2 & more";
    // There is no text, so the empty line before it is missing too. The date has words of its own
    // and is left as it is.
    QTest::newRow("worded date kept")
        << views + ", 'dateText': {'simpleText': 'Premiered 3 Feb 2021'}" << owner
        << "Ann & Co\n12 views\nPremiered 3 Feb 2021";
    // Without a head the text stands alone, with no empty line before it.
    QTest::newRow("only the text")
        << QByteArray("'title': {'simpleText': 'T'}")
        << QByteArray("'attributedDescription': {'content': 'Text'}") << "Text";
    QTest::newRow("no views, no date") << QByteArray("'title': {'simpleText': 'T'}")
                                       << owner + ", 'attributedDescription': {'content': 'Text'}"
                                       << "Ann & Co\n\nText";
    // With neither a head nor a text the description is empty, yet the page is still read as a
    // success, because it has a title.
    QTest::newRow("nothing") << QByteArray("'title': {'simpleText': 'T'}") << QByteArray("'x': 1")
                             << "";
    // Older answers give the text in runs. A link contributes the text that is shown, not the
    // address behind it, which leads through a redirect.
    QTest::newRow("older description in runs, links as their text")
        << QByteArray("'title': {'simpleText': 'T'}")
        << QByteArray("'description': {'runs': [{'text': 'see '}, {'text': 'example.com/x', "
                      "'navigationEndpoint': {'urlEndpoint': {'url': 'https://r.example/?q=1'}}}]}")
        << "see example.com/x";
}

void TestModernReader::watchDescription() {
    QFETCH(QByteArray, primary);
    QFETCH(QByteArray, secondary);
    QFETCH(QString, description);
    const PageResult r = ReadWatchPage(WatchAnswer(primary, secondary), "abc");
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Q(r.description), description);
}

// The two blocks of an HTML page fill each other's gaps. What ytInitialData gives is used first,
// and the player data supplies the uploader, the views, the text and the length that are missing
// here.
void TestModernReader::htmlWatchPageFallsBackOnPlayerData() {
    // Only the last piece goes through J(). The title element is markup, with an entity to decode,
    // and WatchAnswer converts its own part.
    const QByteArray page =
        "<html><head><title>Clip &amp; more - YouTube</title></head><script>var ytInitialData = " +
        QByteArray::fromStdString(WatchAnswer(
            "'title': {'simpleText': 'Clip & more'}, 'dateText': {'simpleText': 'Streamed live "
            "on 2 Feb 2021'}",
            "'x': 1")) +
        J(";</script><script>var ytInitialPlayerResponse = {'videoDetails': {'videoId': 'abc', "
          "'title': 'Other', 'author': 'Someone & Co', 'viewCount': '1440528', "
          "'lengthSeconds': '61', 'shortDescription': 'Line 1\\nLine 2'}};var meta = "
          "document.createElement('meta');</script></html>");
    const PageResult r = ReadWatchPage(page.toStdString(), "abc");
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Q(r.page_title), QString("Clip & more - YouTube"));
    // The player data says "Other", so this shows which of the two titles wins.
    QCOMPARE(Q(r.video_title), QString("Clip & more"));
    QCOMPARE(
        Q(r.description),
        QString("Someone & Co\n1,440,528 views\nStreamed live on 2 Feb 2021\n\nLine 1\nLine 2"));
    // What the page shows under the title: the player data gives the length.
    QCOMPARE(r.facts, (VideoFacts{"Someone & Co", "1,440,528 views", "Streamed live on 2 Feb 2021",
                                  "1:01"}));
}

// DateLine adds "Published on" to a bare date only. A date that already comes with words, such as
// "Premiered", must not get a second introduction.
void TestModernReader::dateLine_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("line");
    QTest::newRow("day first") << "9 Jul 2015"
                               << "Published on 9 Jul 2015";
    // The site writes dates in the order of the page's language, so a date starting with a month's
    // name has to be known as a bare one as well, and told from a starting word such as
    // "Streamed".
    QTest::newRow("month first") << "Jul 9, 2015"
                                 << "Published on Jul 9, 2015";
    QTest::newRow("premiered") << "Premiered 9 Jul 2015"
                               << "Premiered 9 Jul 2015";
    QTest::newRow("streamed") << "Streamed live on 9 Jul 2015"
                              << "Streamed live on 9 Jul 2015";
    QTest::newRow("scheduled") << "Scheduled for 9 Jul 2015"
                               << "Scheduled for 9 Jul 2015";
    // No date gives no line, rather than "Published on" with nothing behind it.
    QTest::newRow("empty") << ""
                           << "";
}

void TestModernReader::dateLine() {
    QFETCH(QString, date);
    QFETCH(QString, line);
    QCOMPARE(Q(DateLine(date.toStdString())), line);
}

// ViewsLine turns the plain digits of the player data into the form that the page's own data uses,
// so the two sources look the same in a description.
void TestModernReader::viewsLine_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("line");
    QTest::newRow("millions") << "1440528"
                              << "1,440,528 views";
    // Three and four digits are the two sides of the first comma: 100 stays as it is, 1000 becomes
    // 1,000.
    QTest::newRow("three digits") << "100"
                                  << "100 views";
    QTest::newRow("four digits") << "1000"
                                 << "1,000 views";
    // Zero is a count like any other and is shown; only an absent or unreadable count gives an
    // empty line.
    QTest::newRow("zero") << "0"
                          << "0 views";
    QTest::newRow("empty") << ""
                           << "";
    // A text with anything but digits in it gives no line at all. The digits at its start are not
    // used on their own.
    QTest::newRow("not a number") << "12a"
                                  << "";
    QTest::newRow("negative") << "-5"
                              << "";
}

void TestModernReader::viewsLine() {
    QFETCH(QString, count);
    QFETCH(QString, line);
    QCOMPARE(Q(ViewsLine(count.toStdString())), line);
}

// Each case sets rows that must be passed over beside rows that must be read, and lists where the
// remaining ones lead. A good row at the end of several cases shows that the reader goes on after
// a bad one.
void TestModernReader::handMadeRows_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("codes");

    const QByteArray v = Video("v1");
    // Shelves hold suggestions that are not results of the search, so their videos are left out,
    // whichever of the three forms the shelf has.
    QTest::newRow("shelves beside the list")
        << "{'shelfRenderer': {'title': {'simpleText': 'People also watched'}, 'content': "
           "{'verticalListRenderer': {'items': [" +
               Video("s1") +
               "]}}}}, {'reelShelfRenderer': {'items': [{'shortsLockupViewModel': "
               "{'entityId': 'shorts-shelf-item-s2'}}]}}, " +
               v + ", {'horizontalCardListRenderer': {'cards': [" + Video("s3") + "]}}"
        << QStringList{"v1"};
    // An empty id is treated like a missing one. Either way there would be nothing to open.
    QTest::newRow("row without a video id")
        << "{'videoRenderer': {'title': {'simpleText': 'no id'}}}, {'videoRenderer': "
           "{'videoId': ''}}, " +
               v
        << QStringList{"v1"};
    // Advertisements are skipped as a whole, even where an ordinary video renderer stands inside.
    QTest::newRow("ads")
        << "{'adSlotRenderer': {'fulfillmentContent': {'fulfilledLayout': {}}}}, "
           "{'promotedVideoRenderer': {'videoId': 'ad1'}}, {'searchPyvRenderer': {'ads': [" +
               Video("ad2") + "]}}, " + v
        << QStringList{"v1"};
    // The array may also hold values that are no objects: a number, a string, a null and an empty
    // array are stepped over. A channel without an id has no address to lead to and gives no row.
    QTest::newRow("a channel read, kinds this reader does not know skipped")
        << "{'channelRenderer': {'channelId': 'UC1'}}, {'futureRenderer': {'videoId': 'f1'}}, "
           "17, 'text', null, [], {'channelRenderer': {'title': 'no id'}}, " +
               v
        << QStringList{"https://www.youtube.com/channel/UC1", "v1"};
    // The second playlist names no video to start with. The code needs both parts, so the row is
    // left out.
    QTest::newRow("playlist row: first video and list")
        << QByteArray("{'playlistRenderer': {'playlistId': 'PL1', 'title': {'simpleText': 'P'}, "
                      "'videoCount': '12', 'navigationEndpoint': {'watchEndpoint': {'videoId': "
                      "'first'}}}}, {'playlistRenderer': {'playlistId': 'PL2'}}")
        << QStringList{"first&list=PL1"};
    // The playlist is dropped because it has no video to open. Of the two channels only the one
    // whose id has the form of a channel's id is kept; "x" gives no address.
    QTest::newRow("lockups: video, playlist without a video, channel by its id")
        << QByteArray("{'lockupViewModel': {'contentId': 'lv1', 'contentType': "
                      "'LOCKUP_CONTENT_TYPE_VIDEO'}}, {'lockupViewModel': {'contentId': 'PL3', "
                      "'contentType': 'LOCKUP_CONTENT_TYPE_PLAYLIST'}}, {'lockupViewModel': "
                      "{'contentId': 'UC2', 'contentType': 'LOCKUP_CONTENT_TYPE_CHANNEL'}}, "
                      "{'lockupViewModel': {'contentId': 'x', 'contentType': "
                      "'LOCKUP_CONTENT_TYPE_CHANNEL'}}")
        << QStringList{"lv1", "https://www.youtube.com/channel/UC2"};
    // A grid cell is opened and its content read as a row, and so is the older grid inside the
    // list. The shelf between them is not, so the video called "short" does not appear.
    QTest::newRow("grid cells and an older grid")
        << QByteArray("{'richItemRenderer': {'content': {'lockupViewModel': {'contentId': 'g1', "
                      "'contentType': 'LOCKUP_CONTENT_TYPE_VIDEO'}}}}, {'richSectionRenderer': "
                      "{'content': {'richShelfRenderer': {'contents': [{'richItemRenderer': "
                      "{'content': {'videoRenderer': {'videoId': 'short'}}}}]}}}}, "
                      "{'richItemRenderer': {'content': {'adSlotRenderer': {}}}}, "
                      "{'gridRenderer': {'items': [{'gridVideoRenderer': {'videoId': 'g2'}}]}}")
        << QStringList{"g1", "g2"};
}

void TestModernReader::handMadeRows() {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, codes);
    const PageResult r = ReadListingPage(SearchAnswer(J(rows)), kSearchAddress);
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(Targets(r), codes);
    for (const ytsrcblk& item : r.items)
        QCOMPARE(item.is_playlist, IsPlaylistCode(item.code));
}

// The site writes a text in one of several forms, and the reader takes each of them. Anything
// else, such as a number, counts as no text and not as an error.
void TestModernReader::textForms_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("simpleText") << QByteArray("{'simpleText': 'A & B'}") << "A & B";
    // The runs are joined with nothing between them; the spaces are part of the texts. A run
    // without a text, here an emoji, adds nothing.
    QTest::newRow("runs joined")
        << QByteArray("{'runs': [{'text': 'A '}, {'text': 'B', 'bold': true}, {'emoji': {}}]}")
        << "A B";
    QTest::newRow("content") << QByteArray("{'content': 'C'}") << "C";
    QTest::newRow("plain string") << QByteArray("'S'") << "S";
    // The escapes are resolved by reading the JSON: an accented letter, a line break and a quote
    // come out as characters.
    QTest::newRow("escaped in JSON")
        << QByteArray("{'simpleText': '\\u00e9\\n\\\"'}") << "\u00e9\n\"";
    // A number is not turned into its digits.
    QTest::newRow("number") << QByteArray("5") << "";
    QTest::newRow("empty object") << QByteArray("{}") << "";
}

void TestModernReader::textForms() {
    QFETCH(QByteArray, title);
    QFETCH(QString, text);
    const PageResult r = ReadListingPage(
        SearchAnswer(J("{'videoRenderer': {'videoId': 'v', 'title': ") + J(title) + "}}"),
        kSearchAddress);
    QCOMPARE(r.items.size(), std::size_t(1));
    QCOMPARE(Q(r.items[0].title), text);
}

// Each row has only what it needs to be opened. All the other fields must then keep their default
// values, with no placeholder texts filled in.
void TestModernReader::missingFieldsLeaveFieldsEmpty() {
    const PageResult r = ReadListingPage(
        SearchAnswer(J("{'videoRenderer': {'videoId': 'only'}}, {'lockupViewModel': "
                       "{'contentId': 'alone', 'contentType': 'LOCKUP_CONTENT_TYPE_VIDEO'}}, "
                       "{'playlistVideoRenderer': {'videoId': 'bare', 'videoInfo': {}}}, "
                       "{'lockupViewModel': {'contentType': 'LOCKUP_CONTENT_TYPE_PLAYLIST', "
                       "'rendererContext': {'commandContext': {'onTap': {'innertubeCommand': "
                       "{'watchEndpoint': {'videoId': 'first', 'playlistId': 'PL1'}}}}}}}")),
        kSearchAddress);
    // The last lockup has no contentId, so its list id is taken from the link that a tap follows,
    // which names both the video and the list.
    QCOMPARE(Codes(r), (QStringList{"only", "alone", "bare", "first&list=PL1"}));
    for (const ytsrcblk& item : r.items) {
        // Starting from a default row and comparing whole rows covers every field, also one that
        // is added to the type later.
        ytsrcblk expected;
        expected.code = item.code;
        expected.is_playlist = IsPlaylistCode(item.code);
        expected.kind = expected.is_playlist ? ItemKind::Playlist : ItemKind::Video;
        QVERIFY2(item == expected, item.code.c_str());
    }
}

// The reader picks the picture whose width is nearest to the size a listing shows. The cases fix
// what that size is and what happens with ties, missing widths and extreme ones.
void TestModernReader::nearestThumbnail_data() {
    QTest::addColumn<QByteArray>("thumbnails");
    QTest::addColumn<QString>("thumb");
    QTest::newRow("nearest of three, made absolute")
        << QByteArray("[{'url': '//i/a', 'width': 120}, {'url': '//i/b', 'width': 240}, "
                      "{'url': '//i/c', 'width': 480}]")
        << "https://i/b";
    // 200 and 292 lie equally far from 246, 46 on each side. On a tie the earlier entry wins.
    QTest::newRow("first of equals")
        << QByteArray("[{'url': 'https://i/a', 'width': 200}, {'url': 'https://i/b', 'width': "
                      "292}]")
        << "https://i/a";
    // Without any width the entries cannot be told apart, so the first one is taken.
    QTest::newRow("no widths") << QByteArray("[{'url': 'https://i/a'}, {'url': 'https://i/b'}]")
                               << "https://i/a";
    // The first entry has the ideal width but no address, so it cannot be used, and a far larger
    // picture is better than none. The "&" in the address is written as "&amp;".
    QTest::newRow("entry without url skipped")
        << QByteArray("[{'width': 246}, {'url': 'https://i/x?a=1&b=2', 'width': 9000}]")
        << "https://i/x?a=1&amp;b=2";
    // Both numbers lie far outside the range of an int, so the widths must not be converted to one
    // unchecked. The first entry is expected, and it is also the nearer of the two.
    QTest::newRow("huge and negative widths")
        << QByteArray("[{'url': 'https://i/a', 'width': -9e300}, {'url': 'https://i/b', "
                      "'width': 1e308}]")
        << "https://i/a";
    QTest::newRow("none") << QByteArray("[]") << "";
}

void TestModernReader::nearestThumbnail() {
    QFETCH(QByteArray, thumbnails);
    QFETCH(QString, thumb);
    const PageResult r = ReadListingPage(
        SearchAnswer(J("{'videoRenderer': {'videoId': 'v', 'thumbnail': {'thumbnails': ") +
                     J(thumbnails) + "}}}"),
        kSearchAddress);
    QCOMPARE(r.items.size(), std::size_t(1));
    QCOMPARE(Q(r.items[0].thumb_url), thumb);
}

// 300 rows make 15 chunks, more than there is room for buttons. Eight are shown at most: the
// arrows that apply, and numbers around the chunk on view to fill the rest.
void TestModernReader::manyChunksKeepEightButtons() {
    QByteArray rows;
    for (int i = 0; i < 300; ++i)
        rows += (i ? ", " : "") + Video("r" + QByteArray::number(i));
    const std::string page = SearchAnswer(rows, "," + MoreRows("/youtubei/v1/search", "t"));
    const std::string address = kSearchAddress;

    // Offset 140 is chunk 8, since 140 / 20 = 7 chunks lie before it. With both arrows, six
    // numbers are left, three on each side.
    PageResult r = ReadListingPage(page, address + "#rows=140");
    QCOMPARE(Codes(r).first(), QString("r140"));
    QCOMPARE(Captions(r), (QStringList{"<", "5", "6", "7", "9", "10", "11", ">"}));
    QCOMPARE(RowsOffset(r.buttons.back().address), 160);

    r = ReadListingPage(page, address);
    // There is no "<" on the first chunk, so its place goes to a seventh number and the total
    // stays at eight.
    QCOMPARE(Captions(r), (QStringList{"2", "3", "4", "5", "6", "7", "8", ">"}));

    r = ReadListingPage(page, address + "#rows=280");
    QCOMPARE(Codes(r).size(), 20);
    // Chunk 15 is the last, so all six numbers lie before it. The ">" is still there, because the
    // page has a continuation.
    QCOMPARE(Captions(r), (QStringList{"<", "9", "10", "11", "12", "13", "14", ">"}));
    QVERIFY(ParseContinuationAddress(r.buttons.back().address));
}

// Both kinds of page give the same plain texts: the classic markup decoded once, today's
// JSON taken as it is.
void TestModernReader::plainTextsOfBothKinds_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("code"); // empty: a listing page
    QTest::newRow("classic listing")
        << QByteArray::fromStdString(ClassicListingWithTexts()) << QString();
    QTest::newRow("today's listing")
        << QByteArray::fromStdString(TodaysListingWithTexts()) << QString();
    // The code has a list in it for both watch pages, so that the playlist panel is read and its
    // texts can be compared as well.
    QTest::newRow("classic watch page")
        << QByteArray::fromStdString(ClassicWatchWithTexts()) << "w1&list=PL1";
    QTest::newRow("today's watch page")
        << QByteArray::fromStdString(TodaysWatchWithTexts()) << "w1&list=PL1";
}

void TestModernReader::plainTextsOfBothKinds() {
    QFETCH(QByteArray, page);
    QFETCH(QString, code);
    // The empty code marks a listing. It chooses the reader here and, further down, which fields
    // the page has to offer.
    const bool watch = !code.isEmpty();
    const PageResult r = watch ? ReadWatchPage(page.toStdString(), code.toStdString())
                               : ReadListingPage(page.toStdString(), kSearchAddress);
    QVERIFY2(!r.failed, r.reason.c_str());
    QCOMPARE(r.items.size(), std::size_t(1));
    QCOMPARE(Q(r.items[0].title), kPlainTitle);
    QCOMPARE(Q(r.items[0].uploader), kPlainUploader);
    if (!watch) {
        QCOMPARE(Q(r.items[0].description), kPlainDescription);
        return;
    }
    QCOMPARE(Q(r.video_title), kPlainTitle);
    // Today's description starts with the uploader's line.
    QVERIFY2(Q(r.description).endsWith(kPlainDescription), r.description.c_str());
    QCOMPARE(Q(r.playlist_title), kPlainTitle);
    QCOMPARE(r.playlist.size(), std::size_t(1));
    QCOMPARE(Q(r.playlist[0].title), kPlainTitle);
    QCOMPARE(Q(r.playlist[0].uploader), kPlainUploader);
}

// Pages without today's data must go on being read by the classic scrapers with the same result as
// before. The names of the captures serve as the names of the rows.
void TestModernReader::classicPagesUnchanged_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code"); // empty: a listing page
    for (const char* file :
         {"search-abo-tsuyoshi-2019.html", "search-ampatuanmassacre-2020.html",
          "search-kutyaplya-2019-ru.html", "search-pudding-filtered-2019-ru.html",
          "search-q2-2017-arizona-west-regional-2019.html", "search-superman-2020-fi.html",
          "user-googlechrome-2014.html"})
        QTest::newRow(file) << file << QString();
    for (const char* file :
         {"watch-21Lk4YiASMo-2014.html", "watch-N4bU1i-XAxE-live-2017.html",
          "watch-SyKPsFRP_Oc-2017.html", "watch-_HSylqgVYQI-2015.html",
          "watch-pJk0p-98Xzc-2015.html", "watch-srtMWzyqdp8-2016-noscript.html"}) {
        // The names have the form "watch-", then the video's 11 characters, then the year, so the
        // id starts at position 6. A new capture has to be named in the same way.
        const QString id = QString(file).mid(6, 11);
        QTest::newRow(file) << file << id;
        QTest::addRow("%s in a list", file) << file << id + "&list=PL1";
        // A watch page given to the listing reader fails as it always did.
        QTest::addRow("%s as a listing", file) << file << QString();
    }
}

void TestModernReader::classicPagesUnchanged() {
    QFETCH(QString, file);
    QFETCH(QString, code);
    const std::string page = Classic(file);
    if (code.isEmpty()) {
        // ScrapeListing is given no address at all, so the search text and the offset in this one
        // must have no influence: a classic page is not divided into chunks.
        QVERIFY(SameResult(ReadListingPage(page, "https://www.youtube.com/results?q=x#rows=20"),
                           ScrapeListing(page)));
    } else {
        QVERIFY(SameResult(ReadWatchPage(page, code.toStdString()),
                           ScrapeWatch(page, code.toStdString())));
    }
}

void TestModernReader::modernDataWinsOverClassicMarker() {
    // The identifier contains "item-section", the class name that marks a list in the classic
    // pages. Here it is only a text within today's JSON and must not send the page to the classic
    // scraper.
    const std::string listing =
        SearchAnswer(Video("v1") + J(", {'sectionIdentifier': 'comment-item-section'}"));
    PageResult r = ReadListingPage(listing, kSearchAddress);
    QCOMPARE(Codes(r), QStringList{"v1"});
    // A harder case: an HTML page with a real element of that class ahead of the data. The
    // assignment of ytInitialData decides, wherever the class stands.
    r = ReadListingPage("<p class='item-section'></p><script>var ytInitialData = " + listing +
                            ";</script>",
                        kSearchAddress);
    QCOMPARE(Codes(r), QStringList{"v1"});

    // The watch page's counterpart: the title is the id of the classic title element, and it must
    // be read as a title like any other.
    r = ReadWatchPage(WatchAnswer("'title': {'simpleText': 'eow-title'}", "'x': 1"), "abc");
    QVERIFY(!r.failed);
    QCOMPARE(Q(r.video_title), QString("eow-title"));
}

// Each page goes through both readers. Most fail before it matters which kind of page was wanted,
// so the reason for the watch page is filled in only where it differs.
void TestModernReader::badInput_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("listingReason");
    QTest::addColumn<QString>("watchReason"); // empty: the same as the listing's

    const QByteArray search = QByteArray::fromStdString(Modern(kSearch));
    // A page sent in place of the wanted one, with no data in it. It is known by its own content,
    // so the user is told what happened and not just that data is missing.
    const QByteArray consent =
        "<!DOCTYPE html><html><head><title>Before you continue to YouTube</title></head><body>"
        "<form action=\"https://consent.youtube.com/save\" method=\"POST\"><input type=\"hidden\" "
        "name=\"continue\" value=\"https://www.youtube.com/results?search_query=x\"><button>"
        "Accept all</button></form></body></html>";
    const QByteArray traffic =
        "<html><head><title>https://www.youtube.com/results?search_query=x</title></head><body>"
        "<div>Our systems have detected unusual traffic from your computer network. This page "
        "checks to see if it's really you sending the requests, and not a robot.</div><form "
        "id=\"captcha-form\" action=\"index\" method=\"post\"><div class=\"g-recaptcha\"></div>"
        "</form></body></html>";

    // Half of a real answer still starts like a good one. No rows are taken from the part that is
    // there; the page fails as a whole.
    QTest::newRow("truncated answer")
        << search.left(search.size() / 2) << "The page data is not valid JSON." << QString();
    // The same cut inside an HTML page, where the object's end has to be searched for first. The
    // reason must not differ from that of the bare answer.
    QTest::newRow("truncated page") << "<script>var ytInitialData = " + search.left(100'000)
                                    << "The page data is not valid JSON." << QString();
    QTest::newRow("malformed") << J("{'contents': [1, 2,]}") << "The page data is not valid JSON."
                               << QString();
    // The long text is added after the conversion, so only the frame passes through J(). The
    // document itself is valid, so the size alone is the reason for refusing it.
    QTest::newRow("20 MB") << J("{'contents': '") + QByteArray(20'000'000, 'x') + J("'}")
                           << "The page data is too large." << QString();
    // The brackets are balanced and the JSON is valid. A reader that descends by recursion without
    // a limit would run out of stack, so the depth has to be limited.
    QTest::newRow("100,000 levels deep")
        << "{\"contents\": " + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}"
        << "The page data is nested too deeply." << QString();
    // Replacing each of the 100,000 spaces builds the opening half. Objects are tried apart from
    // arrays because a limit might count only one of the two.
    QTest::newRow("100,000 objects deep")
        << QByteArray(100'000, ' ').replace(" ", "{\"a\":") + "1" + QByteArray(100'000, '}')
        << "The page data is nested too deeply." << QString();
    // The marker is there and assigned, but to something other than an object. This differs from a
    // broken object and from no assignment at all, and the next two rows show the separate
    // reasons.
    QTest::newRow("marker without an object")
        << QByteArray("<html><script>var ytInitialData = null;</script></html>")
        << "The page's ytInitialData is not a JSON object." << QString();
    QTest::newRow("marker with a broken object")
        << QByteArray("<html><script>var ytInitialData = {\"a\": tru};</script></html>")
        << "The page data is not valid JSON." << QString();
    // The name appears in the script without a value being given to it, so finding the name alone
    // is not enough.
    QTest::newRow("marker never assigned")
        << QByteArray("<html><script>f(window.ytInitialData)</script></html>")
        << "The page holds no ytInitialData." << QString();
    QTest::newRow("consent page") << consent
                                  << "The site showed its cookie consent page instead of the page."
                                  << QString();
    QTest::newRow("unusual traffic")
        << traffic << "The site refused the request as unusual traffic." << QString();
    // In place of a list the alert's text is the best reason there is. The watch reader does not
    // use it and reports that there is no video.
    QTest::newRow("an alert instead of a list")
        << J("{'alerts': [{'alertRenderer': {'type': 'ERROR', 'text': {'runs': [{'text': 'The "
             "playlist does not exist.'}]}}}]}")
        << "The playlist does not exist."
        << "The page data holds no video.";
    QTest::newRow("an object without a list or a video")
        << J("{'contents': {}}") << "The page data holds no list of results."
        << "The page data holds no video.";
}

void TestModernReader::badInput() {
    QFETCH(QByteArray, page);
    QFETCH(QString, listingReason);
    QFETCH(QString, watchReason);
    const std::string text = page.toStdString();
    const std::pair<PageResult, QString> results[] = {
        {ReadListingPage(text, kSearchAddress), listingReason},
        {ReadWatchPage(text, "abc&list=PL1"), watchReason.isEmpty() ? listingReason : watchReason}};
    // However far the reading got, a failed result must hold no rows, buttons or playlist entries,
    // so that nothing half read is ever shown.
    for (const auto& [r, reason] : results) {
        QVERIFY(r.failed);
        QVERIFY(r.items.empty() && r.buttons.empty() && r.playlist.empty());
        QCOMPARE(Q(r.reason), reason);
    }
}

QTEST_GUILESS_MAIN(TestModernReader)
#include "test_modern_reader.moc"
