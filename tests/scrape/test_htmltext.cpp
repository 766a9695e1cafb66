#include "scrape/htmltext.h"

#include "model/bounded_text.h"

#include <QTest>
#include <string>

using namespace kivo;

namespace {

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}
std::string Str(const QByteArray& b) {
    return std::string(b.constData(), std::size_t(b.size()));
}

} // namespace

class TestHtmlText : public QObject {
    Q_OBJECT

private slots:
    void textBetween_data();
    void textBetween();
    void textBetweenAfter_data();
    void textBetweenAfter();
    void decodeEntities_data();
    void decodeEntities();
    void everyEntityName_data();
    void everyEntityName();
    void stripTags_data();
    void stripTags();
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
    QTest::newRow("empty content")
        << QByteArray("a<b></b>") << QByteArray("<b>") << QByteArray("</b>") << 0 << true << 4 << 0;
    QTest::newRow("no start marker")
        << QByteArray("abc") << QByteArray("<b>") << QByteArray("c") << 0 << false << 0 << 0;
    QTest::newRow("no end marker")
        << QByteArray("<b>abc") << QByteArray("<b>") << QByteArray("</b>") << 0 << false << 0 << 0;
    QTest::newRow("end only before start") << QByteArray("</b><b>x") << QByteArray("<b>")
                                           << QByteArray("</b>") << 0 << false << 0 << 0;
    // The end marker search starts after the start marker, so they cannot share bytes.
    QTest::newRow("no overlap of markers")
        << QByteArray("aXa") << QByteArray("aXa") << QByteArray("a") << 0 << false << 0 << 0;
    QTest::newRow("first occurrence wins")
        << QByteArray("[1][2]") << QByteArray("[") << QByteArray("]") << 0 << true << 1 << 1;
    QTest::newRow("from skips earlier")
        << QByteArray("[1][2]") << QByteArray("[") << QByteArray("]") << 1 << true << 4 << 1;
    QTest::newRow("from at marker")
        << QByteArray("[1][2]") << QByteArray("[") << QByteArray("]") << 3 << true << 4 << 1;
    QTest::newRow("from at end") << QByteArray("[1]") << QByteArray("[") << QByteArray("]") << 3
                                 << false << 0 << 0;
    QTest::newRow("from beyond end")
        << QByteArray("[1]") << QByteArray("[") << QByteArray("]") << 50 << false << 0 << 0;
    QTest::newRow("start marker at end")
        << QByteArray("ab[") << QByteArray("[") << QByteArray("]") << 0 << false << 0 << 0;
    QTest::newRow("case sensitive") << QByteArray("<TITLE>x</title>") << QByteArray("<title>")
                                    << QByteArray("</title>") << 0 << false << 0 << 0;
}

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
    QTest::newRow("second marker missing after first")
        << QByteArray("> <p id=x hi</p>") << 0 << false << QByteArray();
    QTest::newRow("first marker missing") << QByteArray("<p>hi</p>") << 0 << false << QByteArray();
    QTest::newRow("end marker missing") << QByteArray("<p id=x>hi") << 0 << false << QByteArray();
    QTest::newRow("empty content") << QByteArray("<p id=x></p>") << 0 << true << QByteArray("");
    QTest::newRow("second searched after first")
        << QByteArray("<p id=>a</p>") << 0 << true << QByteArray("a");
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

void TestHtmlText::decodeEntities_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("amp") << QByteArray("Fish &amp; Chips") << QByteArray("Fish & Chips");
    QTest::newRow("decimal apostrophe") << QByteArray("it&#39;s") << QByteArray("it's");
    QTest::newRow("hex apostrophe") << QByteArray("it&#x27;s") << QByteArray("it's");
    QTest::newRow("upper hex X") << QByteArray("&#X41;") << QByteArray("A");
    QTest::newRow("eacute") << QByteArray("&eacute;") << QByteArray("\xC3\xA9");
    QTest::newRow("euro") << QByteArray("&euro;") << QByteArray("\xE2\x82\xAC");
    QTest::newRow("trade") << QByteArray("&trade;") << QByteArray("\xE2\x84\xA2");
    QTest::newRow("nbsp") << QByteArray("a&nbsp;b")
                          << QByteArray("a\xC2\xA0"
                                        "b");
    QTest::newRow("quot lt gt") << QByteArray("&quot;&lt;&gt;") << QByteArray("\"<>");
    QTest::newRow("apos unknown") << QByteArray("&apos;") << QByteArray("&apos;");
    QTest::newRow("upper AMP unknown") << QByteArray("&AMP;") << QByteArray("&AMP;");
    QTest::newRow("HTML 4 symbol unknown") << QByteArray("&hellip;") << QByteArray("&hellip;");
    QTest::newRow("case matters") << QByteArray("&Eacute;&eacute;")
                                  << QByteArray("\xC3\x89\xC3\xA9");
    QTest::newRow("lone ampersand") << QByteArray("a & b") << QByteArray("a & b");
    QTest::newRow("blank in name") << QByteArray("a & b; c") << QByteArray("a & b; c");
    QTest::newRow("single pass") << QByteArray("&amp;amp;") << QByteArray("&amp;");
    QTest::newRow("six digits") << QByteArray("&#123456;") << QByteArray("&#123456;");
    QTest::newRow("above 65535") << QByteArray("&#65536;") << QByteArray("&#65536;");
    QTest::newRow("65535") << QByteArray("&#65535;") << QByteArray("\xEF\xBF\xBF");
    QTest::newRow("hex five bytes") << QByteArray("&#xFFFF;") << QByteArray("\xEF\xBF\xBF");
    QTest::newRow("hex five bytes padded") << QByteArray("&#x0041;") << QByteArray("A");
    QTest::newRow("hex too long") << QByteArray("&#x00041;") << QByteArray("&#x00041;");
    QTest::newRow("hex without digits") << QByteArray("&#x;") << QByteArray("&#x;");
    QTest::newRow("not a number") << QByteArray("&#12a;") << QByteArray("&#12a;");
    QTest::newRow("negative") << QByteArray("&#-1;") << QByteArray("&#-1;");
    QTest::newRow("two byte utf8") << QByteArray("&#233;") << QByteArray("\xC3\xA9");
    QTest::newRow("ends in ampersand") << QByteArray("abc&") << QByteArray("abc&");
    QTest::newRow("ends in &#") << QByteArray("abc&#") << QByteArray("abc&#");
    QTest::newRow("unclosed name") << QByteArray("&amp") << QByteArray("&amp");
    // The first byte of the name is taken even when it is ";", so "&;" looks further.
    QTest::newRow("semicolon first byte") << QByteArray("&;amp;") << QByteArray("&;amp;");
    QTest::newRow("numeric semicolon first") << QByteArray("&#;65;") << QByteArray("&#;65;");
    QTest::newRow("failed ref then good") << QByteArray("&bogus&amp;") << QByteArray("&bogus&");
    QTest::newRow("many unclosed") << QByteArray("& & & &") << QByteArray("& & & &");
    QTest::newRow("unclosed before closed") << QByteArray("&x &lt;") << QByteArray("&x <");
    // A surrogate code point has no valid UTF-8 form.
    QTest::newRow("surrogate") << QByteArray("&#xD800;") << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("utf8 kept") << QByteArray("\xD0\x9F\xD1\x80&amp;")
                               << QByteArray("\xD0\x9F\xD1\x80&");
}

void TestHtmlText::decodeEntities() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(Bytes(DecodeEntities(Str(in))), out);
}

// Every name of the table maps to its code point, checked against an independent list.
void TestHtmlText::everyEntityName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    const char* latin1 =
        "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg "
        "plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 "
        "iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml "
        "Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave "
        "Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil "
        "egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde "
        "ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml";
    const QList<QByteArray> names = QByteArray(latin1).split(' ');
    QCOMPARE(names.size(), 96);
    QTest::newRow("quot") << QByteArray("quot") << 34u;
    QTest::newRow("amp") << QByteArray("amp") << 38u;
    QTest::newRow("lt") << QByteArray("lt") << 60u;
    QTest::newRow("gt") << QByteArray("gt") << 62u;
    for (int i = 0; i < names.size(); ++i)
        QTest::newRow(names[i].constData()) << names[i] << uint(160 + i);
    QTest::newRow("euro") << QByteArray("euro") << 8364u;
    QTest::newRow("trade") << QByteArray("trade") << 8482u;
}

void TestHtmlText::everyEntityName() {
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QByteArray expected = QString(QChar(char16_t(code))).toUtf8();
    QCOMPARE(Bytes(DecodeEntities("<&" + Str(name) + ";>")), "<" + expected + ">");
}

void TestHtmlText::stripTags_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("bold count") << QByteArray("<b>25</b> videos") << QByteArray("25 videos");
    QTest::newRow("gt outside tag") << QByteArray("a > b") << QByteArray("a > b");
    QTest::newRow("unclosed tag") << QByteArray("x <y") << QByteArray("x ");
    QTest::newRow("unclosed eats rest") << QByteArray("a<b c>d<e f g") << QByteArray("ad");
    QTest::newRow("entities untouched") << QByteArray("<i>&amp;</i>") << QByteArray("&amp;");
    QTest::newRow("attributes with gt-free quotes")
        << QByteArray("<a href=\"/x\">link</a>!") << QByteArray("link!");
    QTest::newRow("lt inside tag ignored") << QByteArray("<a<b>c") << QByteArray("c");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestHtmlText::stripTags() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(Bytes(StripTags(Str(in))), out);
}

void TestHtmlText::trim_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("blanks and breaks") << QByteArray("\n  Title \r\n\t") << QByteArray("Title");
    QTest::newRow("inner kept") << QByteArray(" a  b ") << QByteArray("a  b");
    QTest::newRow("control bytes") << QByteArray("\x01\x1f"
                                                 "x\x7f\x02")
                                   << QByteArray("x\x7f");
    QTest::newRow("only blanks") << QByteArray(" \t\n") << QByteArray("");
    QTest::newRow("nbsp is not trimmed") << QByteArray("\xC2\xA0x") << QByteArray("\xC2\xA0x");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestHtmlText::trim() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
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
    QTest::newRow("empty") << QByteArray("<title></title>") << true << QByteArray("");
    QTest::newRow("none") << QByteArray("<html><body>") << false << QByteArray();
    QTest::newRow("never closed") << QByteArray("<title>Fox") << false << QByteArray();
    // Megabytes of title: only the markup that a shown title can need is decoded.
    const QByteArray huge(2 << 20, 'x');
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

QTEST_GUILESS_MAIN(TestHtmlText)
#include "test_htmltext.moc"
