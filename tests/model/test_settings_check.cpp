// Which settings Prefs refuses, and the reason it shows beside each field.

#include "model/settings_check.h"

#include <QtTest>

using namespace kivo;

namespace {

// "field=reason" per problem, in order, so a table row reads as what the window shows.
QStringList Shown(const std::vector<SettingsProblem>& problems) {
    // The numeric value of the field is the index, so this order has to follow its enumerators. A
    // field added there without a name here would make the lookup read past the array.
    static const char* const names[] = {"TMP", "CMD", "YDL", "EDL", "QUALITY"};
    QStringList out;
    for (const SettingsProblem& p : problems)
        out << QString(names[static_cast<int>(p.field)]) + "=" + QString::fromStdString(p.reason);
    return out;
}

} // namespace

class TestSettingsCheck : public QObject {
    Q_OBJECT
private slots:
    // Values are streamed in the order and with the types of these columns, so a new column needs
    // a new value in each row below.
    void problems_data() {
        QTest::addColumn<QString>("tmp");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("ydl");
        QTest::addColumn<bool>("uedl");
        QTest::addColumn<QString>("edl");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QStringList>("shown");

        // Good values shared by the rows. Most rows swap in just the value they are about, so a
        // reason that turns up can be traced to that field.
        const QString tmp = "/tmp/kivo/";
        const QString cmd = "/usr/bin/mpv --ytdl-format={FORMAT} {URL}";
        const QString ydl = "yt-dlp -o {TARGET} {URL}";
        const QString edl = "/usr/bin/wget -O {TARGET} {URL}";
        QTest::newRow("defaults") << tmp << cmd << ydl << false << edl << 0 << QStringList{};
        QTest::newRow("every offered limit is fine")
            << tmp << cmd << ydl << true << edl << 2160 << QStringList{};
        // A command of blanks alone counts as empty and gives no problem, whereas a cache folder
        // of one blank, in the next row, is reported as not set.
        QTest::newRow("empty commands wait for their buttons")
            << tmp << ""
            << "  " << false << "" << 360 << QStringList{};
        QTest::newRow("cache folder not set")
            << " " << cmd << ydl << false << edl << 0 << QStringList{"TMP=not set"};
        QTest::newRow("cache folder relative")
            << "cache/" << cmd << ydl << false << edl << 0
            << QStringList{"TMP=needs a full path, starting with /"};
        // The first character is ~ and not /, so this gets the same reason as a relative path.
        QTest::newRow("home folder is not expanded")
            << "~/cache/" << cmd << ydl << false << edl << 0
            << QStringList{"TMP=needs a full path, starting with /"};
        QTest::newRow("player without {URL}")
            << tmp << "mpv --fs" << ydl << false << edl << 0 << QStringList{"CMD=has no {URL}"};
        QTest::newRow("placeholders are case-sensitive")
            << tmp << "mpv {url}"
            << "dl {Url}" << false << edl << 0
            << QStringList{"CMD=has no {URL}", "YDL=has no {URL}"};
        QTest::newRow("downloader without {URL}") << tmp << cmd << "yt-dlp -o {TARGET}" << false
                                                  << edl << 0 << QStringList{"YDL=has no {URL}"};
        // "wget" has neither a full path nor placeholders, yet it passes because
        // use_ext_downloader is false.
        QTest::newRow("page downloader unused is not checked")
            << tmp << cmd << ydl << false << "wget" << 0 << QStringList{};
        QTest::newRow("page downloader used and empty")
            << tmp << cmd << ydl << true << "" << 0 << QStringList{"EDL=not set"};
        QTest::newRow("page downloader found in PATH is not run")
            << tmp << cmd << ydl << true << "wget -O {TARGET} {URL}" << 0
            << QStringList{"EDL=needs the program's full path first"};
        // The command is not trimmed before the check: its first character is a blank and not /,
        // so the full path behind it does not count.
        QTest::newRow("page downloader after a blank")
            << tmp << cmd << ydl << true << " /usr/bin/wget -O {TARGET} {URL}" << 0
            << QStringList{"EDL=needs the program's full path first"};
        QTest::newRow("page downloader without {TARGET}")
            << tmp << cmd << ydl << true << "/usr/bin/curl {URL}" << 0
            << QStringList{"EDL=has no {TARGET}"};
        // {URL} counts only among the arguments. Here it sits inside the first word, /x{URL}, so
        // it is reported as missing although the text occurs in the command.
        QTest::newRow("page downloader's {URL} in the program is not replaced")
            << tmp << cmd << ydl << true << "/x{URL} {TARGET}" << 0
            << QStringList{"EDL=has no {URL}"};
        QTest::newRow("quality not offered")
            << tmp << cmd << ydl << false << edl << 700
            << QStringList{"QUALITY=not one of the limits offered"};
        QTest::newRow("negative quality") << tmp << cmd << ydl << false << edl << -1
                                          << QStringList{"QUALITY=not one of the limits offered"};
        // "e" lacks the full path and both placeholders, but only the path is reported: a field
        // stops at its first reason.
        QTest::newRow("one problem per field, in field order")
            << "rel"
            << "p"
            << "d" << true << "e" << 1
            << QStringList{"TMP=needs a full path, starting with /", "CMD=has no {URL}",
                           "YDL=has no {URL}", "EDL=needs the program's full path first",
                           "QUALITY=not one of the limits offered"};
    }
    void problems() {
        QFETCH(QString, tmp);
        QFETCH(QString, cmd);
        QFETCH(QString, ydl);
        QFETCH(bool, uedl);
        QFETCH(QString, edl);
        QFETCH(int, quality);
        QFETCH(QStringList, shown);
        SettingsValues v;
        v.tmp = tmp.toStdString();
        v.cmd = cmd.toStdString();
        v.ydl = ydl.toStdString();
        v.use_ext_downloader = uedl;
        v.edl = edl.toStdString();
        v.quality = quality;
        // Comparing whole lists makes a missing, an extra or a misplaced problem fail the row.
        QCOMPARE(Shown(SettingsProblems(v)), shown);
    }

    // What the program starts with is never refused, the page downloader included.
    void defaultsPass() {
        // With the switch off the default page downloader would be skipped, and the test would say
        // nothing about it.
        SettingsValues v;
        v.use_ext_downloader = true;
        QCOMPARE(Shown(SettingsProblems(v)), QStringList{});
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsCheck)
#include "test_settings_check.moc"
