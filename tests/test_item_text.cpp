/*
 * Checks the text lines that ItemLines builds for one stored item, and the caption the list window
 * gives its native title bar. Video() supplies an item whose page texts carry HTML entities, and
 * the data rows vary the fields and the watch page flag that choose the layout. ToQt turns the
 * result into a QStringList, so that a whole item is compared at once. The caption test fills a
 * TAB and reads the title back from the real window.
 */
#include "view/item_text.h"
#include "view/list_window.h"

#include <QWindow>
#include <QtTest>

using namespace kivo;

namespace {

// Title, uploader and description hold entities that must come out decoded, while duration, age
// and views are plain. is_playlist and video_count are left for the test to set.
ytsrcblk Video() {
    ytsrcblk item;
    item.code = "abc";
    item.title = "Tom &amp; Jerry &lt;3";
    item.uploader = "O&#39;Brien &quot;TV&quot;";
    item.duration = "3:05";
    item.meta_age = "2 years ago";
    item.meta_views = "1,234 views";
    item.description = "Fish &amp; chips\nsecond";
    item.thumb_url = "http://127.0.0.1/t.jpg";
    return item;
}

QStringList ToQt(const std::vector<std::string>& lines) {
    QStringList out;
    for (const auto& l : lines)
        out << QString::fromStdString(l);
    return out;
}

} // namespace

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
        // The dash before the age hangs on the watch page flag, not on whether there is an age:
        // here the age follows the uploader directly.
        QTest::newRow("watch page item with an age")
            << true << false << "1 day ago"
            << ""
            << QStringList{title, "", "3:05 | O'Brien \"TV\"1 day ago :: 1,234 views", "", body};
        // A playlist has no duration, views or description lines. Its count loses blanks, tabs and
        // line breaks at both ends only.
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
    void lines() {
        QFETCH(bool, watchPage);
        QFETCH(bool, isPlaylist);
        QFETCH(QString, metaAge);
        QFETCH(QString, videoCount);
        QFETCH(QStringList, lines);

        // Age and count are overwritten for every row, so the age set in Video() never reaches a
        // row that expects none.
        ytsrcblk item = Video();
        item.is_playlist = isPlaylist;
        item.meta_age = metaAge.toStdString();
        item.video_count = videoCount.toStdString();
        QCOMPARE(ToQt(ItemLines(item, watchPage)), lines);
    }

    // Only the page texts are decoded; the counters are shown exactly as stored.
    void storedFieldsNotDecoded_data() {
        QTest::addColumn<bool>("isPlaylist");
        QTest::addColumn<QString>("third");
        QTest::newRow("video") << false << "&amp;1 | a&b - &lt;age :: &gt;views";
        QTest::newRow("playlist") << true << "a&b - &amp;5";
    }
    void storedFieldsNotDecoded() {
        QFETCH(bool, isPlaylist);
        QFETCH(QString, third);
        ytsrcblk item;
        item.is_playlist = isPlaylist;
        // Decoding is a single pass: "&#65;" gives "A" and "&amp;amp;" gives "&amp;". A second
        // pass would shorten that to "&".
        item.title = "&#65;&amp;amp;";
        item.uploader = "a&amp;b";
        item.duration = "&amp;1";
        item.meta_age = "&lt;age";
        item.meta_views = "&gt;views";
        item.video_count = "&amp;5";
        const QStringList got = ToQt(ItemLines(item, false));
        QCOMPARE(got.at(0), QString("A&amp;"));
        QCOMPARE(got.at(2), third);
    }

    // The List window's caption carries the playlist title of the page; the title bar must
    // show it as written, including Qt's "[*]" modified-mark placeholder.
    void listCaptionShowsPlaylistTitleAsWritten_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "Cats & dogs";
        // On an unmodified window Qt removes a single "[*]" from the title and turns a doubled one
        // into one, so unescaped titles would fail here.
        QTest::newRow("placeholder") << "Best [*] of 2019";
        QTest::newRow("doubled placeholder") << "a[*][*]b";
    }
    void listCaptionShowsPlaylistTitleAsWritten() {
        QFETCH(QString, title);
        TForm5 list;
        list.winId(); // the title bar text is set on the native window
        TAB t;
        t.playlist_title = title.toStdString();
        // The code equals that of the second of two entries, hence "2/2" in the caption.
        t.video_code = "b&list=PL1";
        t.playlist = {{"a&list=PL1", "U", "A"}, {"b&list=PL1", "U", "B"}};
        list.RefillList(t);
        QVERIFY(list.windowHandle());
        // Read from the native window, because the widget's own windowTitle() returns the text
        // before Qt has treated the placeholder.
        QCOMPARE(list.windowHandle()->title(), title + " - 2/2");
    }
};

QTEST_MAIN(TestItemText)
#include "test_item_text.moc"
