// How the player plays: the format string of a quality, the settings lines that keep it, and
// the marks that keep a video from the player.

#include "model/play_format.h"
#include "model/settings.h"
#include "model/video_marks.h"

#include <QtTest>

using namespace kivo;

// Lets a VideoMarks travel in a QVariant, which is how Qt Test stores the values of a column. The
// macro has to stand outside every namespace, hence the full name.
Q_DECLARE_METATYPE(kivo::VideoMarks)

namespace {

// This and the next three helpers start from unmarked VideoMarks and set one flag with its text,
// so a row below shows just the mark it is about.
VideoMarks Live(const std::string& watching) {
    VideoMarks m;
    m.live = true;
    m.watching = watching;
    return m;
}

VideoMarks Upcoming(const std::string& premieres) {
    VideoMarks m;
    m.upcoming = true;
    m.premieres = premieres;
    return m;
}

VideoMarks MembersOnly() {
    VideoMarks m;
    m.members_only = true;
    return m;
}

VideoMarks Unavailable(const std::string& reason) {
    VideoMarks m;
    m.unavailable = true;
    m.unavailable_reason = reason;
    return m;
}

std::vector<std::string> Lines(const QStringList& list) {
    std::vector<std::string> lines;
    for (const QString& line : list)
        lines.push_back(line.toStdString());
    return lines;
}

} // namespace

class TestPlayChoices : public QObject {
    Q_OBJECT
private slots:
    // The part before the slash joins separate video and sound; the part after it is the fallback
    // to a single file. A limit has to stand in both, or the fallback could exceed it. The
    // question mark in <=? also lets formats of unknown height through.
    void format_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("sound_only");
        QTest::addColumn<QString>("format");
        QTest::newRow("best") << 0 << false << "bestvideo+bestaudio/best";
        QTest::newRow("720") << 720 << false
                             << "bestvideo[height<=?720]+bestaudio/best[height<=?720]";
        QTest::newRow("2160") << 2160 << false
                              << "bestvideo[height<=?2160]+bestaudio/best[height<=?2160]";
        // The height is ignored once only sound is wanted: 360 leaves no trace in the format.
        QTest::newRow("sound only beats a limit") << 360 << true << "bestaudio/best";
        QTest::newRow("a limit Prefs does not offer is none")
            << 1000 << false << "bestvideo+bestaudio/best";
    }
    void format() {
        QFETCH(int, height);
        QFETCH(bool, sound_only);
        QFETCH(QString, format);
        QCOMPARE(QString::fromStdString(YtdlFormat(height, sound_only)), format);
    }

    // Best is read as 0, a valid result, so a text that is no quality is shown as -1 in the table.
    void quality_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height"); // -1: not a quality
        QTest::newRow("best") << "best" << 0;
        QTest::newRow("each limit") << "1440" << 1440;
        QTest::newRow("smallest") << "360" << 360;
        QTest::newRow("not offered") << "999" << -1;
        // The text has to match exactly; blanks are not trimmed.
        QTest::newRow("padded") << " 720" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void quality() {
        QFETCH(QString, text);
        QFETCH(int, height);
        const std::optional<int> read = ParseQuality(text.toStdString());
        QCOMPARE(read.value_or(-1), height);
        // What was read has to be written back as the same text, or a saved quality would change
        // on the next start.
        if (read)
            QCOMPARE(QString::fromStdString(QualityText(*read)), text);
    }

    // The two lines after the five of older versions; a file of five lines reads as before.
    void configLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("sound_only");
        // The quality is the sixth line and sound only the seventh. Either may be missing and then
        // keeps its default, 0 and false.
        const QStringList five{"/c/", "p {URL}", "y", "e", "0"};
        QTest::newRow("five lines of older versions") << five << 0 << false;
        QTest::newRow("720, sound only") << five + QStringList{"720", "1"} << 720 << true;
        QTest::newRow("quality only") << five + QStringList{"480"} << 480 << false;
        // A quality that cannot be read does not spoil the rest of the file; it falls back to 0,
        // which is best.
        QTest::newRow("unknown quality keeps best") << five + QStringList{"8k", "0"} << 0 << false;
        QTest::newRow("sound only needs exactly 1")
            << five + QStringList{"best", "yes"} << 0 << false;
    }
    void configLines() {
        QFETCH(QStringList, lines);
        QFETCH(int, quality);
        QFETCH(bool, sound_only);
        const SettingsValues values = ParseConfig(Lines(lines));
        // The first line is compared too, to show that the added lines do not shift the older
        // ones.
        QCOMPARE(values.tmp, std::string("/c/"));
        QCOMPARE(values.quality, quality);
        QCOMPARE(values.sound_only, sound_only);
    }

    // Each row gives both texts made from the same marks: the line shown with the video and the
    // reason the player is refused.
    void marks_data() {
        QTest::addColumn<VideoMarks>("marks");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("refusal"); // empty: the player may have it
        QTest::newRow("plain upload") << VideoMarks{} << ""
                                      << "";
        // A live video has a line but no refusal, so it goes to the player. C2 B7 is the middle
        // dot in UTF-8, put in only when there is a count to follow.
        QTest::newRow("live") << Live("46 watching") << "LIVE \xC2\xB7 46 watching"
                              << "";
        QTest::newRow("live without a count") << Live("") << "LIVE"
                                              << "";
        QTest::newRow("premiere") << Upcoming("Premieres 1 Jul 2026, 17:00")
                                  << "Premieres 1 Jul 2026, 17:00"
                                  << "This video is not out yet (Premieres 1 Jul 2026, 17:00).";
        // Without a date the line falls back to a plain word, and the refusal drops its brackets
        // as well.
        QTest::newRow("upcoming without a date") << Upcoming("") << "Upcoming"
                                                 << "This video is not out yet.";
        QTest::newRow("members only") << MembersOnly() << "Members only"
                                      << "This video is for the channel's members only.";
        QTest::newRow("unavailable with the site's reason")
            << Unavailable("Video unavailable") << "Unavailable"
            << "This video is unavailable: Video unavailable";
        QTest::newRow("unavailable without one") << Unavailable("") << "Unavailable"
                                                 << "This video is unavailable.";
        // Two marks at once: members only wins over the premiere in both the line and the refusal,
        // and the date is not mentioned.
        VideoMarks both = Upcoming("Premieres soon");
        both.members_only = true;
        QTest::newRow("a premiere for members says members")
            << both << "Members only"
            << "This video is for the channel's members only.";
    }
    void marks() {
        QFETCH(VideoMarks, marks);
        QFETCH(QString, line);
        QFETCH(QString, refusal);
        QCOMPARE(QString::fromStdString(MarksLine(marks)), line);
        // PlayRefusal returns nothing for a video that may be played; value_or turns that into the
        // empty text of the table.
        QCOMPARE(QString::fromStdString(PlayRefusal(marks).value_or("")), refusal);
    }
};

QTEST_GUILESS_MAIN(TestPlayChoices)
#include "test_play_choices.moc"
