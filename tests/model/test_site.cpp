/*
 * Runs the address functions over tables of input and expected output, with the site origin and
 * the short-link prefix set through the environment. A method whose name ends in _data fills the
 * rows, and the test of the same name runs once for each of them, fetching the values by column
 * name. The tests cover encoding and decoding, then taking queries, codes, channels and playlists
 * out of addresses, and last building addresses from codes and search text. They share the two
 * environment values, which must be in place before the first call that reads them.
 */
#include "model/site.h"

#include <QtTest>

using namespace kivo;

namespace {

// Set before anything asks for the origin: both are read once.
const char* const kOrigin = "http://127.0.0.1:8931";
const char* const kShort = "sho.rt/";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

class TestSite : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before it fills any table. channelOfAddress_data depends on that, since it
    // calls SiteOrigin() itself to build its expected values.
    void initTestCase() {
        qputenv("KIVO_SITE_ORIGIN", kOrigin);
        qputenv("KIVO_SHORT_LINK", kShort);
    }

    void originFromEnvironment() {
        QCOMPARE(Q(SiteOrigin()), QString(kOrigin));
        QCOMPARE(Q(ShortLinkPrefix()), QString(kShort));
        // Read once: a later change of the environment is not seen.
        qputenv("KIVO_SITE_ORIGIN", "https://elsewhere.example");
        // Still the first value: the result is kept from the first call and not taken from the
        // environment again.
        QCOMPARE(Q(SiteOrigin()), QString(kOrigin));
        qputenv("KIVO_SITE_ORIGIN", kOrigin);
    }

    // Bytes and not QString, so that control characters, NUL and single UTF-8 bytes reach the
    // function unchanged.
    void encodeQuery_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("encoded");
        // A blank becomes %20 and not a plus, and a typed plus becomes %2B, so the two stay
        // distinct when the query is decoded.
        QTest::newRow("blank and plus") << QByteArray("a b+c") << QByteArray("a%20b%2Bc");
        // The underscore is escaped here, though WatchURL leaves it as it is in a code.
        QTest::newRow("underscore") << QByteArray("x_y") << QByteArray("x%5Fy");
        QTest::newRow("unreserved kept")
            << QByteArray("Az09-.!*'(),$") << QByteArray("Az09-.!*'(),$");
        QTest::newRow("every reserved character")
            << QByteArray("\"#%&+/:;<=>?@[\\]^_`{|}~")
            << QByteArray("%22%23%25%26%2B%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%5F%60%7B%7C%7D%7E");
        QTest::newRow("controls and DEL")
            << QByteArray("\t\n\x01\x7f", 4) << QByteArray("%09%0A%01%7F");
        QTest::newRow("UTF-8 byte by byte, upper-case hex")
            << QByteArray("\xC3\xA4") << QByteArray("%C3%A4");
        // The length of 3 is needed: without it the array would end at the NUL and hold only "a".
        QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << QByteArray("a%00b");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void encodeQuery() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(QByteArray::fromStdString(EncodeQuery(text.toStdString())), encoded);
    }

    void percentDecode_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("upper and lower hex") << QByteArray("%41%6a%2B") << QByteArray("Aj+");
        QTest::newRow("UTF-8") << QByteArray("%C3%a4") << QByteArray("\xC3\xA4");
        // Only the percent sign goes; the two characters after it stay as text, so a%zzb gives
        // azzb.
        QTest::newRow("not hex: percent dropped") << QByteArray("a%zzb") << QByteArray("azzb");
        QTest::newRow("one hex digit: percent dropped") << QByteArray("%4g") << QByteArray("4g");
        // Number parsers such as strtol accept a sign or a leading blank, so both characters after
        // the percent have to be tested as hex digits themselves.
        QTest::newRow("sign is not a digit") << QByteArray("%+1%-1") << QByteArray("+1-1");
        QTest::newRow("blank is not a digit") << QByteArray("% 1") << QByteArray(" 1");
        // Fewer than two characters follow the percent, so the decoder must check the length
        // before it looks ahead.
        QTest::newRow("last but one") << QByteArray("ab%4") << QByteArray("ab4");
        QTest::newRow("last") << QByteArray("ab%") << QByteArray("ab");
        // One pass only: %25 gives a percent sign, and the 41 behind it is then copied as plain
        // text.
        QTest::newRow("decoded percent is not decoded again")
            << QByteArray("%2541") << QByteArray("%41");
        // The first percent is followed by "%4", which is not hex, so it is dropped alone. Reading
        // goes on at the second one, where %41 gives A.
        QTest::newRow("double percent") << QByteArray("%%41") << QByteArray("A");
        // Turning a plus into a blank is left to QueryFromAddress; this function knows only
        // percent escapes.
        QTest::newRow("plus stays") << QByteArray("a+b") << QByteArray("a+b");
    }
    void percentDecode() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, decoded);
        QCOMPARE(QByteArray::fromStdString(PercentDecode(text.toStdString())), decoded);
    }

    void queryFromAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("query");
        QTest::newRow("plus and percent") << "/results?q=a+b%21&sp=x"
                                          << "a b!";
        // The plus signs have to become blanks before the escapes are decoded. In the other order
        // %2B would turn into a plus and then into a blank.
        QTest::newRow("encoded plus stays a plus") << "/results?q=a%2Bb"
                                                   << "a+b";
        QTest::newRow("channel, no q=") << "/channel/UC123/videos"
                                        << "";
        QTest::newRow("nothing after q=") << "/results?q="
                                          << "";
        QTest::newRow("q= empty before &") << "/results?q=&sp=1"
                                           << "";
        QTest::newRow("first q= wins") << "/results?sp=1&q=first&q=second"
                                       << "first";
        // The search is for the text "q=" and not for a whole parameter name, so the end of "faq="
        // matches first and its value is taken.
        QTest::newRow("q= inside another name") << "/results?faq=yes&q=no"
                                                << "yes";
        QTest::newRow("a fragment ends it") << "/results?q=a+b#rows=20"
                                            << "a b";
        // "search_query=" does not contain "q=", so it needs a lookup of its own.
        QTest::newRow("search_query=") << "/results?search_query=a+b%21&sp=x"
                                       << "a b!";
        // The order of the two lookups decides, not the position in the address: q= is used
        // although it comes second.
        QTest::newRow("q= before search_query=") << "/results?search_query=a&q=b"
                                                 << "b";
    }
    void queryFromAddress() {
        QFETCH(QString, address);
        QFETCH(QString, query);
        const std::string full = SiteOrigin() + address.toStdString();
        QCOMPARE(Q(QueryFromAddress(full)), query);
    }

    void watchCodeFromAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("code");
        // All that follows v= belongs to the code, because IsPlaylistCode later looks for the list
        // in it.
        QTest::newRow("code keeps its parameters") << "/watch?v=abc&list=PL1&index=2"
                                                   << "abc&list=PL1&index=2";
        QTest::newRow("v= after another parameter") << "/watch?feature=x&v=abc"
                                                    << "abc";
        QTest::newRow("watch without v=") << "/watch?feature=x"
                                          << "";
        // Once "/watch?" is found the other forms are not tried, so the /embed/ inside a parameter
        // yields no code.
        QTest::newRow("watch without v= does not try /embed/") << "/watch?x=1/embed/abc"
                                                               << "";
        // An embed code ends at a slash but not at a question mark, so ?start=5 stays part of it.
        // The /shorts/ form below is cut at the question mark.
        QTest::newRow("embed keeps the query") << "/embed/abc?start=5"
                                               << "abc?start=5";
        QTest::newRow("embed up to slash") << "/embed/abc/more"
                                           << "abc";
        QTest::newRow("/v/ form") << "/v/abc/x"
                                  << "abc";
        // Both forms occur in this address; /v/ is tried first and its code ends at the next
        // slash, which leaves "one".
        QTest::newRow("/v/ before /embed/") << "/v/one/embed/two"
                                            << "one";
        // The search for v= starts behind "/watch?", so the earlier v=zz is passed over and the
        // code is empty.
        QTest::newRow("v= before /watch? is not used") << "/x?v=zz/watch?a=1"
                                                       << "";
        QTest::newRow("channel") << "/channel/UC123"
                                 << "";
        QTest::newRow("short without its share tracker") << "/shorts/abc?si=x1"
                                                         << "abc";
        // An ampersand ends the code of a live address too, although no question mark came before
        // it.
        QTest::newRow("live") << "/live/abc&feature=share"
                              << "abc";
        QTest::newRow("short up to slash") << "/shorts/abc/x"
                                           << "abc";
    }
    void watchCodeFromAddress() {
        QFETCH(QString, address);
        QFETCH(QString, code);
        const std::string full = SiteOrigin() + address.toStdString();
        QCOMPARE(Q(WatchCodeFromAddress(full)), code);
    }

    void videoIdAndPlaylist_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("playlist");
        QTest::newRow("plain") << "abc"
                               << "abc" << false;
        // VideoId cuts at the first ampersand, while IsPlaylistCode looks for "&list=" in the
        // whole code. The two are independent.
        QTest::newRow("with list") << "abc&list=PL1&index=2"
                                   << "abc" << true;
        QTest::newRow("other parameter") << "abc&t=30"
                                         << "abc" << false;
        // Without an ampersand nothing is cut and no list is seen, so the whole text is taken as
        // the id.
        QTest::newRow("list= not after &") << "abc?list=PL1"
                                           << "abc?list=PL1" << false;
        QTest::newRow("case-sensitive mark") << "abc&LIST=PL1"
                                             << "abc" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void videoIdAndPlaylist() {
        QFETCH(QString, code);
        QFETCH(QString, id);
        QFETCH(bool, playlist);
        QCOMPARE(Q(VideoId(code.toStdString())), id);
        QCOMPARE(IsPlaylistCode(code.toStdString()), playlist);
    }

    void classifyEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("is_video");
        QTest::addColumn<QString>("address");
        // Text that is not recognised as an address is taken for a code, so a plain word opens as
        // a video.
        QTest::newRow("bare code") << "abc" << true << "abc";
        // A short link gives just the code, without its parameters. The full watch address further
        // down keeps its list.
        QTest::newRow("short link with time")
            << QString("https://") + kShort + "abc?t=30" << true << "abc";
        QTest::newRow("short link over http, &")
            << QString("http://") + kShort + "abc&x=1" << true << "abc";
        QTest::newRow("short link with slash")
            << QString("https://") + kShort + "abc/d" << true << "abc";
        QTest::newRow("full watch address")
            << QString(kOrigin) + "/watch?v=abc&list=PL1" << true << "abc&list=PL1";
        // A channel named without a tab opens its videos.
        QTest::newRow("channel address") << QString(kOrigin) + "/channel/UC1" << false
                                         << QString(kOrigin) + "/channel/UC1/videos";
        QTest::newRow("channel tab kept") << QString(kOrigin) + "/channel/UC1/playlists" << false
                                          << QString(kOrigin) + "/channel/UC1/playlists";
        // The known hosts are replaced by the site origin, and a handle without a tab gets /videos
        // added.
        QTest::newRow("handle") << "https://www.youtube.com/@some.one" << false
                                << QString(kOrigin) + "/@some.one/videos";
        // The address names a tab, so none is added, and its query is kept.
        QTest::newRow("handle videos, mobile host")
            << "https://m.youtube.com/@x/videos?view=0" << false
            << QString(kOrigin) + "/@x/videos?view=0";
        QTest::newRow("playlist, music host, no scheme")
            << "music.youtube.com/playlist?list=PL1" << false
            << QString(kOrigin) + "/playlist?list=PL1";
        QTest::newRow("today's search address")
            << "https://youtube.com/results?search_query=a+b" << false
            << QString(kOrigin) + "/results?search_query=a+b";
        QTest::newRow("short on the mobile host")
            << "https://m.youtube.com/shorts/abc?si=x" << true << "abc";
        QTest::newRow("live stream") << "https://www.youtube.com/live/abc?si=x" << true << "abc";
        QTest::newRow("music watch address keeps its list")
            << "https://music.youtube.com/watch?v=abc&list=RD1" << true << "abc&list=RD1";
        // The prefix is recognised without a scheme. Otherwise the whole text would pass for a
        // bare code.
        QTest::newRow("short link without scheme, share tracker")
            << QString(kShort) + "abc?si=x1" << true << "abc";
        QTest::newRow("another host is kept as typed")
            << "https://example.org/@x" << false << "https://example.org/@x";
        // The added /videos needs a name behind the @. With none, the address is left as it was
        // typed.
        QTest::newRow("bare handle path is no channel")
            << QString(kOrigin) + "/@" << false << QString(kOrigin) + "/@";
        QTest::newRow("search address")
            << QString(kOrigin) + "/results?q=a+b" << false << QString(kOrigin) + "/results?q=a+b";
        // The upper-case scheme is not recognised, so the whole text falls through to the
        // bare-code case and comes back unchanged.
        QTest::newRow("scheme is case-sensitive: a code")
            << "HTTPS://host/channel/x" << true << "HTTPS://host/channel/x";
        // Empty text is the exception to the bare-code rule: it gives a listing and not a video
        // with an empty code.
        QTest::newRow("empty: listing of the empty address") << "" << false << "";
        // The address grows by more than its scheme; typed again it opens the same.
        QTest::newRow("short link without a code, no scheme")
            << QString(kShort) + "/v/a" << false << QString("https://") + kShort + "/v/a";
    }
    void classifyEntry() {
        QFETCH(QString, text);
        QFETCH(bool, is_video);
        QFETCH(QString, address);
        const Entry e = ClassifyEntry(text.toStdString());
        QCOMPARE(e.is_video, is_video);
        QCOMPARE(Q(e.address), address);
        // Classifying a listing's address again must give the same address, or /videos could be
        // added twice. Videos are left out because their result is a code and not an address.
        if (!e.is_video) {
            const Entry again = ClassifyEntry(e.address);
            QVERIFY(!again.is_video);
            QCOMPARE(Q(again.address), address);
        }
    }

    void listLabel_data() {
        QTest::addColumn<bool>("is_video");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("label");
        QTest::newRow("playlist video") << true << "abc&list=PL1"
                                        << "[P] T";
        QTest::newRow("plain video") << true << "abc"
                                     << "[V] T";
        // is_video decides first: the address contains "&list=", but a listing still gets [S] and
        // not [P].
        QTest::newRow("listing") << false << "https://h/results?q=x&list=y"
                                 << "[S] T";
    }
    void listLabel() {
        QFETCH(bool, is_video);
        QFETCH(QString, address);
        QFETCH(QString, label);
        QCOMPARE(Q(ListLabel(is_video, address.toStdString(), "T")), label);
    }

    // A channel row has no code: its picture is named by its address, as a plain file name.
    void channelOfAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("channel");
        const QString o = Q(SiteOrigin());
        // The host changes to the site origin, but the upper-case N of the name has to survive.
        QTest::newRow("handle") << "https://www.youtube.com/@Name" << o + "/@Name";
        // The tab and the query are cut off, so the tabs of one channel all lead to the same
        // address.
        QTest::newRow("handle's tab")
            << "https://m.youtube.com/@Name/videos?view=0" << o + "/@Name";
        QTest::newRow("id's tab")
            << "https://www.youtube.com/channel/UC16niRr50-MSBwiO3YDb3RA/shorts"
            << o + "/channel/UC16niRr50-MSBwiO3YDb3RA";
        QTest::newRow("user") << "https://www.youtube.com/user/someone" << o + "/user/someone";
        QTest::newRow("custom name") << "https://youtube.com/c/Some" << o + "/c/Some";
        QTest::newRow("no name") << "https://www.youtube.com/@"
                                 << "";
        // %40 is an escaped @ inside a search. It must not be decoded and taken for a handle.
        QTest::newRow("search") << "https://www.youtube.com/results?q=%40x"
                                << "";
        QTest::newRow("other site") << "https://example.com/@Name"
                                    << "";
        QTest::newRow("feed") << "kivo:feed"
                              << "";
    }
    void channelOfAddress() {
        QFETCH(QString, address);
        QFETCH(QString, channel);
        QCOMPARE(Q(ChannelOfAddress(address.toStdString())), channel);
    }

    void playlistOfAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("list");
        QTest::newRow("playlist page") << QString(kOrigin) + "/playlist?list=PL1"
                                       << "PL1";
        // The list ends at the #, so the rows=20 behind it does not become part of the id. The
        // page is also accepted on a host other than the origin.
        QTest::newRow("list after another parameter, chunk of rows")
            << "https://www.youtube.com/playlist?app=desktop&list=PL2#rows=20"
            << "PL2";
        QTest::newRow("a watch page in a list is no playlist page")
            << QString(kOrigin) + "/watch?v=abc&list=PL1"
            << "";
        // The path has to be /playlist itself; a longer path that merely starts or ends like it
        // does not count.
        QTest::newRow("playlists tab of a channel") << QString(kOrigin) + "/@x/playlists?list=PL1"
                                                    << "";
        // Here whole parameter names are compared, unlike the search for q= in QueryFromAddress:
        // xlist= is no match.
        QTest::newRow("a parameter that only ends in list=")
            << QString(kOrigin) + "/playlist?xlist=PL1"
            << "";
        QTest::newRow("no address") << "PL1"
                                    << "";
    }
    void playlistOfAddress() {
        QFETCH(QString, address);
        QFETCH(QString, list);
        QCOMPARE(Q(PlaylistOfAddress(address.toStdString())), list);
    }

    void pictureName_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("name");
        // The code wins when both are given; the channel is used only where the code is empty.
        QTest::newRow("video") << "abc&list=PL1"
                               << "https://h/@x"
                               << "abc&list=PL1";
        // The name is "channel-" plus the last step of the path. The prefix keeps it apart from
        // pictures named by a code.
        QTest::newRow("channel by handle") << ""
                                           << "https://h/@BBCNews"
                                           << "channel-@BBCNews";
        QTest::newRow("channel by id") << ""
                                       << "https://h/channel/UC16niRr50-MSBwiO3YDb3RA"
                                       << "channel-UC16niRr50-MSBwiO3YDb3RA";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        // Nothing follows the last slash, so there is no step to name the file by and the result
        // is empty.
        QTest::newRow("ends in a slash") << ""
                                         << "https://h/@x/"
                                         << "";
        // As a file name ".." would stand for the parent folder, so it is refused.
        QTest::newRow("dot names") << ""
                                   << "https://h/.."
                                   << "";
        QTest::newRow("query or blank in the last step") << ""
                                                         << "https://h/@x?a=1 b"
                                                         << "";
    }
    void pictureName() {
        QFETCH(QString, code);
        QFETCH(QString, channel);
        QFETCH(QString, name);
        QCOMPARE(Q(PictureName(code.toStdString(), channel.toStdString())), name);
    }

    // Real codes keep their address byte for byte; only what cannot stand in one is escaped.
    void watchUrl_data() {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("query"); // what follows "/watch?v="
        // Parameters and existing escapes pass through, in either case of hex digits (%2B, %2b). A
        // percent sign escaped once more here would change the code.
        const QList<QByteArray> unchanged = {"dQw4w9WgXcQ",
                                             "_HSylqgVYQI",
                                             "N4bU1i-XAxE",
                                             "abc&list=PL1",
                                             "p2&list=PLx-_Y1&index=2",
                                             "abc&t=1m2s",
                                             "abc&feature=youtu.be",
                                             "abc%2Bx%2b",
                                             "a(b)*!$,;:@/?=+.~"};
        // The code is part of the row's name, so a failure shows which one was changed.
        for (const QByteArray& code : unchanged)
            QTest::newRow("kept: " + code) << code << code;
        QTest::newRow("blank") << QByteArray("a b") << QByteArray("a%20b");
        // Left as it is, the # would start a fragment, and the part behind it would no longer
        // belong to the query.
        QTest::newRow("fragment mark") << QByteArray("abc#t=5") << QByteArray("abc%23t=5");
        QTest::newRow("quotes") << QByteArray("a\"b'c") << QByteArray("a%22b%27c");
        // The literal is split because a hex escape takes all the hex digits that follow: "\x01b"
        // in one piece would be read as a single number.
        QTest::newRow("control bytes") << QByteArray("a\x01"
                                                     "b\x7f\tc")
                                       << QByteArray("a%01b%7F%09c");
        QTest::newRow("line break") << QByteArray("a\r\nb") << QByteArray("a%0D%0Ab");
        QTest::newRow("non-ASCII")
            << QByteArray("\xc3\xa9t\xc3\xa9") << QByteArray("%C3%A9t%C3%A9");
        // 0xFF cannot occur in UTF-8. Escaping byte by byte gives a usable address even for such a
        // code.
        QTest::newRow("stray high byte") << QByteArray("a\xff") << QByteArray("a%FF");
        QTest::newRow("brackets and the like")
            << QByteArray("<>[]{}|\\^`") << QByteArray("%3C%3E%5B%5D%7B%7D%7C%5C%5E%60");
        // A percent sign becomes %25 only when two hex digits do not follow it. In these three
        // rows there are none, one, and two characters that are not hex.
        QTest::newRow("percent without escape") << QByteArray("50%") << QByteArray("50%25");
        QTest::newRow("percent with one digit") << QByteArray("a%2") << QByteArray("a%252");
        QTest::newRow("percent before non-hex") << QByteArray("a%zz") << QByteArray("a%25zz");
    }
    void watchUrl() {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, query);
        QCOMPARE(QByteArray::fromStdString(WatchURL(code.toStdString())),
                 QByteArray(kOrigin) + "/watch?v=" + query);
    }

    void builtAddresses() {
        QCOMPARE(Q(WatchURL("abc&list=PL1")), QString(kOrigin) + "/watch?v=abc&list=PL1");
        // Search text is encoded in full, plus sign included, while the code in the line above
        // keeps its & and = because they separate parameters.
        QCOMPARE(Q(SearchURL("a b+c")), QString(kOrigin) + "/results?q=a%20b%2Bc");
        QCOMPARE(Q(SearchURL("")), QString(kOrigin) + "/results?q=");
    }
};

QTEST_GUILESS_MAIN(TestSite)
#include "test_site.moc"
