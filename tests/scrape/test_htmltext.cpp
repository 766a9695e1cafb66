/*
 * Runs the text helpers of scrape/htmltext.h against tables of small byte strings. A slot ending
 * in _data fills the rows, and Qt Test then calls the slot of the same name once per row; that
 * slot fetches the columns, converts QByteArray to std::string, calls one helper and compares. The
 * two search helpers answer with a Span of offset and length into the searched text, so the text
 * has to stay alive and unchanged while the Span is used. Rows share no state and can run alone or
 * in any order.
 */
#include "scrape/htmltext.h"

#include "model/bounded_text.h"
#include "support/test_files.h"

#include <QTest>
#include <string>

using namespace kivo;
using kivo::test::Bytes;
using kivo::test::Str;

// Qt Test finds the cases through the meta-object, so they have to stay private slots, and a data
// slot is tied to its test by name alone. Renaming one without the other leaves the test without
// its rows.
class TestHtmlText : public QObject {
    Q_OBJECT

private slots:
    void textBetween_data();
    void textBetween();
    void textBetweenAfter_data();
    void textBetweenAfter();
    void stripTags_data();
    void stripTags();
    void plainText_data();
    void plainText();
    void trim_data();
    void trim();
    void pageTitle_data();
    void pageTitle();
};

void TestHtmlText::textBetween_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // 1-based start 8 in the rules is offset 7 here.
    QTest::newRow("title") << QByteArray("<title>T</title>") << QByteArray("<title>")
                           << QByteArray("</title>") << 0 << true << 7 << 1;
    // Markers that touch are still a match: "<b>" ends at offset 4 and "</b>" starts there, giving
    // length 0 with found set. Callers have to test found, not the length.
    QTest::newRow("empty content")
        << QByteArray("a<b></b>") << QByteArray("<b>") << QByteArray("</b>") << 0 << true << 4 << 0;
    QTest::newRow("no start marker")
        << QByteArray("abc") << QByteArray("<b>") << QByteArray("c") << 0 << false << 0 << 0;
    QTest::newRow("no end marker")
        << QByteArray("<b>abc") << QByteArray("<b>") << QByteArray("</b>") << 0 << false << 0 << 0;
    // The "</b>" at offset 0 does not count, because the search for it begins at offset 7, just
    // past "<b>".
    QTest::newRow("end only before start") << QByteArray("</b><b>x") << QByteArray("<b>")
                                           << QByteArray("</b>") << 0 << false << 0 << 0;
    // The end marker search starts after the start marker, so they cannot share bytes.
    QTest::newRow("no overlap of markers")
        << QByteArray("aXa") << QByteArray("aXa") << QByteArray("a") << 0 << false << 0 << 0;
    QTest::newRow("first occurrence wins")
        << QByteArray("[1][2]") << QByteArray("[") << QByteArray("]") << 0 << true << 1 << 1;
    // Starting at 1 steps over the "[" at offset 0, so the match is the one at offset 3 and its
    // content starts at 4.
    QTest::newRow("from skips earlier")
        << QByteArray("[1][2]") << QByteArray("[") << QByteArray("]") << 1 << true << 4 << 1;
    // The from offset is inclusive: a marker that begins exactly there is found.
    QTest::newRow("from at marker")
        << QByteArray("[1][2]") << QByteArray("[") << QByteArray("]") << 3 << true << 4 << 1;
    QTest::newRow("from at end") << QByteArray("[1]") << QByteArray("[") << QByteArray("]") << 3
                                 << false << 0 << 0;
    // An offset past the text is an ordinary miss, so callers need not clamp it first.
    QTest::newRow("from beyond end")
        << QByteArray("[1]") << QByteArray("[") << QByteArray("]") << 50 << false << 0 << 0;
    QTest::newRow("start marker at end")
        << QByteArray("ab[") << QByteArray("[") << QByteArray("]") << 0 << false << 0 << 0;
    QTest::newRow("case sensitive") << QByteArray("<TITLE>x</title>") << QByteArray("<title>")
                                    << QByteArray("</title>") << 0 << false << 0 << 0;
}

// Each QFETCH takes its column by the variable's name and type, so both have to match the
// addColumn call.
void TestHtmlText::textBetween() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(int, from);
    QFETCH(bool, found);
    QFETCH(int, start);
    QFETCH(int, length);
    std::string t = Str(text);
    Span span = TextBetween(t, Str(open), Str(close), std::size_t(from));
    QCOMPARE(span.found, found);
    // Start and length are compared only for a match; the zeros in the not-found rows are there to
    // fill the columns.
    if (found) {
        QCOMPARE(int(span.start), start);
        QCOMPARE(int(span.length), length);
    }
}

void TestHtmlText::textBetweenAfter_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("content");

    // Markers: first "id=", second ">", end "</p>".
    QTest::newRow("element content")
        << QByteArray("<p id=x>hi</p>") << 0 << true << QByteArray("hi");
    // The ">" at offset 0 lies before "id=" and is passed over. The next one is the last byte of
    // "</p>", and no "</p>" follows it, so the search fails as a whole.
    QTest::newRow("second marker missing after first")
        << QByteArray("> <p id=x hi</p>") << 0 << false << QByteArray();
    QTest::newRow("first marker missing") << QByteArray("<p>hi</p>") << 0 << false << QByteArray();
    QTest::newRow("end marker missing") << QByteArray("<p id=x>hi") << 0 << false << QByteArray();
    QTest::newRow("empty content") << QByteArray("<p id=x></p>") << 0 << true << QByteArray("");
    // The second marker may follow the first directly: "=" is at offset 5 and ">" at 6, so the
    // content starts at 7.
    QTest::newRow("second searched after first")
        << QByteArray("<p id=>a</p>") << 0 << true << QByteArray("a");
    // Offset 4 is the "d" of the first "id=", so that marker can no longer match whole and the
    // second element is used.
    QTest::newRow("from skips first element")
        << QByteArray("<p id=1>a</p><p id=2>b</p>") << 4 << true << QByteArray("b");
    QTest::newRow("from beyond end") << QByteArray("<p id=1>a</p>") << 99 << false << QByteArray();
}

void TestHtmlText::textBetweenAfter() {
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(bool, found);
    QFETCH(QByteArray, content);
    std::string t = Str(text);
    Span span = TextBetweenAfter(t, "id=", ">", "</p>", std::size_t(from));
    QCOMPARE(span.found, found);
    if (found)
        QCOMPARE(Bytes(std::string(span.in(t))), content);
}

void TestHtmlText::stripTags_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("bold count") << QByteArray("<b>25</b> videos") << QByteArray("25 videos");
    QTest::newRow("gt outside tag") << QByteArray("a > b") << QByteArray("a > b");
    // A "<" that is never closed drops everything up to the end of the text, while the blank
    // before it stays.
    QTest::newRow("unclosed tag") << QByteArray("x <y") << QByteArray("x ");
    QTest::newRow("unclosed eats rest") << QByteArray("a<b c>d<e f g") << QByteArray("ad");
    QTest::newRow("entities untouched") << QByteArray("<i>&amp;</i>") << QByteArray("&amp;");
    QTest::newRow("attributes with gt-free quotes")
        << QByteArray("<a href=\"/x\">link</a>!") << QByteArray("link!");
    // Tags do not nest: the second "<" is swallowed and the first ">" ends the tag. Counting depth
    // would lose the "c".
    QTest::newRow("lt inside tag ignored") << QByteArray("<a<b>c") << QByteArray("c");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestHtmlText::stripTags() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(Bytes(StripTags(Str(in))), out);
}

void TestHtmlText::plainText_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("tags then references")
        << QByteArray("<b>Fish</b> &amp; <i>Chips</i>") << QByteArray("Fish & Chips");
    // Decoded after the tags went, an escaped tag stays text.
    QTest::newRow("escaped tag kept")
        << QByteArray("&lt;b&gt;x&lt;/b&gt;") << QByteArray("<b>x</b>");
    // A second decoding pass would turn this result into "<", changing text that was escaped twice
    // on purpose.
    QTest::newRow("decoded once") << QByteArray("&amp;lt;") << QByteArray("&lt;");
}

void TestHtmlText::plainText() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(Bytes(PlainText(Str(in))), out);
}

void TestHtmlText::trim_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("blanks and breaks") << QByteArray("\n  Title \r\n\t") << QByteArray("Title");
    QTest::newRow("inner kept") << QByteArray(" a  b ") << QByteArray("a  b");
    // 0x7f is kept although it is a control character, and it stops the trimming from the right
    // once 0x02 is gone.
    QTest::newRow("control bytes") << QByteArray("\x01\x1f"
                                                 "x\x7f\x02")
                                   << QByteArray("x\x7f");
    QTest::newRow("only blanks") << QByteArray(" \t\n") << QByteArray("");
    // Both bytes are above 0x7f. Compared as signed chars they would be negative, fall below the
    // blank and be cut, splitting a UTF-8 character.
    QTest::newRow("nbsp is not trimmed") << QByteArray("\xC2\xA0x") << QByteArray("\xC2\xA0x");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestHtmlText::trim() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // The named string outlives the call, so a result that points into it is still valid when it
    // is copied.
    std::string s = Str(in);
    QCOMPARE(Bytes(std::string(Trim(s))), out);
}

void TestHtmlText::pageTitle_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("decoded") << QByteArray("<head><title>Fox &amp; hound - YouTube</title>") << true
                             << QByteArray("Fox & hound - YouTube");
    QTest::newRow("first of two") << QByteArray("<title>a</title><title>b</title>") << true
                                  << QByteArray("a");
    // An empty title is found and empty, which differs from a page with no title at all.
    QTest::newRow("empty") << QByteArray("<title></title>") << true << QByteArray("");
    QTest::newRow("none") << QByteArray("<html><body>") << false << QByteArray();
    QTest::newRow("never closed") << QByteArray("<title>Fox") << false << QByteArray();
    // Megabytes of title: only the markup that a shown title can need is decoded.
    const QByteArray huge(2 << 20, 'x');
    // The input holds 2,097,152 bytes without tags or references, so decoding leaves its length
    // alone and the expected prefix shows the cut itself. It proves a cut only while kTitleBytes *
    // 16 is below that size.
    QTest::newRow("huge") << "<title>" + huge + "</title>" << true
                          << huge.left(qsizetype(kTitleBytes * 16));
}

void TestHtmlText::pageTitle() {
    QFETCH(QByteArray, page);
    QFETCH(bool, found);
    QFETCH(QByteArray, title);
    const std::optional<std::string> read = PageTitle(Str(page));
    QCOMPARE(read.has_value(), found);
    if (read)
        QCOMPARE(Bytes(*read), title);
}

// Supplies main() with a QCoreApplication, so no display is needed and this file has to be built
// as a program of its own. The moc output is included below because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(TestHtmlText)
#include "test_htmltext.moc"
