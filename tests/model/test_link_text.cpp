// What the Open YT link window makes of a typed or pasted text.

#include "model/link_text.h"
#include "model/site.h"

#include <QtTest>

using namespace kivo;

namespace {

// Set before anything asks for them: both are read once.
const char* const kOrigin = "https://127.0.0.1:8931";
const char* const kShort = "sho.rt/";

} // namespace

class TestLinkText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test, so ReadLinkText meets the test addresses the first
    // time it asks for them. Set any later, the values already read would stay in use.
    void initTestCase() {
        qputenv("KIVO_SITE_ORIGIN", kOrigin);
        qputenv("KIVO_SHORT_LINK", kShort);
    }

    void read_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");   // video, listing or none
        QTest::addColumn<QString>("result"); // the code or address; for none a word of the problem
        const QString origin = kOrigin;
        // Eleven characters, the length a bare text needs to pass as a code. Codes inside an
        // address are not held to it, which is why abc will do in the rows below.
        const QString code = "dQw4w9WgXc_";
        QTest::newRow("bare code") << code << "video" << code;
        // Blanks and line breaks around the text are dropped, but one inside it still makes it no
        // code, as a later row shows.
        QTest::newRow("bare code in a list, pasted with a line break")
            << "  " + code + "&list=PL1\n"
            << "video" << code + "&list=PL1";
        // What follows the code is kept with it, so the video still opens within its list.
        QTest::newRow("watch address keeps its list") << origin + "/watch?v=abc&list=PL1&index=2"
                                                      << "video"
                                                      << "abc&list=PL1&index=2";
        // The real site is accepted although the origin is set to another host. Capitals are
        // ignored in the scheme and host only; the code keeps its own.
        QTest::newRow("watch address of the real site, scheme and host in capitals")
            << "HTTPS://WWW.YouTube.com/watch?v=" + code << "video" << code;
        QTest::newRow("short link drops its time") << "https://" + QString(kShort) + code + "?t=30"
                                                   << "video" << code;
        QTest::newRow("short link without a scheme") << QString(kShort) + "abc"
                                                     << "video"
                                                     << "abc";
        // An address needs no scheme when its host is a known one. As with the short link, the
        // query after the code is dropped.
        QTest::newRow("shorts address") << "m.youtube.com/shorts/abc?si=x"
                                        << "video"
                                        << "abc";
        QTest::newRow("channel opens its videos") << origin + "/channel/UC1"
                                                  << "listing" << origin + "/channel/UC1/videos";
        // A listing is always given back on the configured origin, whatever host of the site was
        // pasted.
        QTest::newRow("playlist on the music host") << "https://music.youtube.com/playlist?list=PL1"
                                                    << "listing" << origin + "/playlist?list=PL1";
        QTest::newRow("results address") << origin + "/results?q=a+b"
                                         << "listing" << origin + "/results?q=a+b";
        QTest::newRow("handle") << "@Some.One_2"
                                << "listing" << origin + "/@Some.One_2/videos";
        // Letters outside ASCII are percent-encoded byte by byte: the two UTF-8 bytes C3 A9 of the
        // last letter become %C3%A9.
        QTest::newRow("handle in other letters")
            << QString::fromUtf8("@Caf\xC3\xA9") << "listing" << origin + "/@Caf%C3%A9/videos";
        QTest::newRow("empty") << "  \t"
                               << "none"
                               << "Type or paste";
        QTest::newRow("words") << "hello world"
                               << "none"
                               << "Not a watch code";
        QTest::newRow("one word is no code") << "hello"
                                             << "none"
                                             << "Not a watch code";
        // Ten characters instead of eleven: a bare text that is too short is refused, not looked
        // up.
        QTest::newRow("code one character short") << code.left(10) << "none"
                                                  << "Not a watch code";
        QTest::newRow("code with a blank in its list") << code + "&list=P L"
                                                       << "none"
                                                       << "Not a watch code";
        QTest::newRow("another site") << "https://example.com/"
                                      << "none"
                                      << "example.com is not the video site";
        // A text that looks like an address is judged by its host, so the message names that host
        // and does not speak of a bad code.
        QTest::newRow("another site without a scheme") << "example.com/watch?v=" + code << "none"
                                                       << "example.com is not the video site";
        // The port is part of the comparison and of the message: port 1 is another site than port
        // 8931.
        QTest::newRow("the site's host on another port") << "https://127.0.0.1:1/watch?v=abc"
                                                         << "none"
                                                         << "127.0.0.1:1 is not the video site";
        QTest::newRow("watch address without a code") << origin + "/watch?v="
                                                      << "none"
                                                      << "names no video";
        // A list in a watch address does not turn it into a listing; without v= there is nothing
        // to play.
        QTest::newRow("watch address of a list only") << origin + "/watch?list=PL1"
                                                      << "none"
                                                      << "names no video";
        QTest::newRow("short link without a code") << "https://" + QString(kShort) << "none"
                                                   << "names no video";
        // A character that cannot belong to a code makes the address name no video, and the code
        // is not cut short at the quote.
        QTest::newRow("watch code with a quote") << origin + "/watch?v=a\"b"
                                                 << "none"
                                                 << "names no video";
        QTest::newRow("@ alone") << "@"
                                 << "none"
                                 << "A handle is";
        // A handle has to be the whole text. The /videos part is added by ReadLinkText and is not
        // accepted from the user.
        QTest::newRow("handle with a path") << "@x/videos"
                                            << "none"
                                            << "A handle is";
        QTest::newRow("handle with a blank") << "@a b"
                                             << "none"
                                             << "A handle is";
    }
    void read() {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, result);
        const LinkTarget target = ReadLinkText(text.toStdString());
        // Each kind that is neither a video nor a listing counts as none, so the table can name
        // the three outcomes in words.
        const QString got = target.kind == LinkTarget::Kind::Video     ? "video"
                            : target.kind == LinkTarget::Kind::Listing ? "listing"
                                                                       : "none";
        QCOMPARE(got, kind);
        // Exactly one of address and problem is filled. An address has to match in full; of a
        // problem only a telling part is compared, so its wording may change around that part.
        if (kind == "none") {
            QVERIFY(target.address.empty());
            QVERIFY2(QString::fromStdString(target.problem).contains(result),
                     target.problem.c_str());
        } else {
            QCOMPARE(QString::fromStdString(target.address), result);
            QVERIFY(target.problem.empty());
        }
    }
};

QTEST_GUILESS_MAIN(TestLinkText)
#include "test_link_text.moc"
