/*
 * Checks how saved state is split into lines, how settings are read from and written to such
 * lines, and how files are replaced on disk. The settings tests feed ParseConfig either hand-made
 * lines or the output of FormatConfig passed through SplitLines, so both directions have to agree
 * on order and escaping. The file tests work in temporary folders. The guard tests follow one
 * sequence: MarkUnread notes that a file could not be read whole, Unread tells where it will go,
 * and Write moves it aside before writing.
 */
#include "model/settings.h"
#include "model/statefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;

class TestStateFile : public QObject {
    Q_OBJECT
private slots:
    void splitLines_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("one line, no end") << QByteArray("a") << QStringList{"a"};
        QTest::newRow("final feed ends the line") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        // A feed ends a line and does not start another: the four feeds here close "", "", "x" and
        // "", and no fifth line follows.
        QTest::newRow("empty lines count")
            << QByteArray("\n\nx\n\n") << QStringList{"", "", "x", ""};
        QTest::newRow("CR LF line ends")
            << QByteArray("0\r\nT\r\nu\r\n") << QStringList{"0", "T", "u"};
        QTest::newRow("CR LF, no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty CR LF lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        // Old Mac editors end lines with a CR alone; the program never writes one in a value.
        QTest::newRow("CR-only line ends")
            << QByteArray("0\rT\ru\r1\rV\rv") << QStringList{"0", "T", "u", "1", "V", "v"};
        QTest::newRow("lone CR at the end") << QByteArray("a\nb\r") << QStringList{"a", "b"};
        QTest::newRow("mixed line ends")
            << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        // The first CR is not followed by a feed, so it ends "a" alone. The CR LF behind it then
        // ends an empty line.
        QTest::newRow("CR, then CR LF: an empty line between")
            << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        // The literal is split so that the 0 is not read as a further digit of the hex escape
        // \xBF.
        QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBF"
                                                               "0\nT\n")
                                                 << QStringList{"0", "T"};
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        QTest::newRow("byte-order mark only at the start") << QByteArray("a\n\xEF\xBB\xBF"
                                                                         "b")
                                                           << QStringList{"a", "\xEF\xBB\xBF"
                                                                               "b"};
    }
    void splitLines() {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        auto strings = [](const std::vector<std::string>& v) {
            QStringList out;
            for (const auto& l : v)
                out << QString::fromStdString(l);
            return out;
        };
        QCOMPARE(strings(SplitLines(data.toStdString())), lines);
        // CountLines has to follow the same rules for CR, CR LF and the byte-order mark as
        // SplitLines, so the same rows check both.
        QCOMPARE(CountLines(data.toStdString()), std::size_t(lines.size()));
        // The second argument is the number of lines to skip. With two lines or fewer the result
        // is empty, as mid(2) is.
        QCOMPARE(strings(SplitLines(data.toStdString(), 2)), lines.mid(2));
    }

    void parseConfig_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("tmp");
        QTest::addColumn<QString>("edl");
        QTest::addColumn<bool>("uedl");
        // Missing lines leave the default values in place, so a file that does not exist gives
        // usable settings.
        QTest::newRow("no file") << QStringList{} << "/tmp/kivo/"
                                 << "/usr/bin/wget -O {TARGET} {URL}" << false;
        // Only the first three values are replaced. The fourth line is missing, so the page
        // downloader keeps its default command.
        QTest::newRow("three lines") << QStringList{"/c", "p", "d"} << "/c"
                                     << "/usr/bin/wget -O {TARGET} {URL}" << false;
        QTest::newRow("fifth 0") << QStringList{"a", "b", "c", "e", "0"} << "a"
                                 << "e" << false;
        QTest::newRow("fifth 1") << QStringList{"a", "b", "c", "e", "1"} << "a"
                                 << "e" << true;
        // The switch is off only for exactly "0". Any other fifth line turns it on, even the empty
        // one and the "0 " in the rows below.
        QTest::newRow("fifth x") << QStringList{"a", "b", "c", "e", "x"} << "a"
                                 << "e" << true;
        QTest::newRow("fifth empty") << QStringList{"a", "b", "c", "e", ""} << "a"
                                     << "e" << true;
        QTest::newRow("not trimmed") << QStringList{" /t ", "b", "c", "e", "0 "} << " /t "
                                     << "e" << true;
    }
    void parseConfig() {
        QFETCH(QStringList, lines);
        QFETCH(QString, tmp);
        QFETCH(QString, edl);
        QFETCH(bool, uedl);
        std::vector<std::string> v;
        for (const auto& l : lines)
            v.push_back(l.toStdString());
        SettingsValues s = ParseConfig(v);
        QCOMPARE(QString::fromStdString(s.tmp), tmp);
        QCOMPARE(QString::fromStdString(s.edl), edl);
        QCOMPARE(s.use_ext_downloader, uedl);
    }

    void configRoundTrip() {
        // The folder, the page downloader and both known switches differ from what ParseConfig
        // fills in by itself, so losing one of their lines breaks the comparison.
        SettingsValues s{"/x/", "c \"q\"", "y", "e", true, 1440, true, false};
        QCOMPARE(ParseConfig(SplitLines(FormatConfig(s))), s);
        // A raw feed would split the command in two and shift each later value by one line.
        // Escaped as %0A it stays on its own line, and the count remains eight.
        s.cmd = "two\nlines";
        auto lines = SplitLines(FormatConfig(s));
        QCOMPARE(lines.size(), std::size_t(8));
        QCOMPARE(QString::fromStdString(lines[1]), QString("two%0Alines"));
        // The reader skips a byte-order mark that begins the file, not one that begins the
        // first value.
        s.tmp = "\xEF\xBB\xBF/x/";
        QCOMPARE(ParseConfig(SplitLines(FormatConfig(s))).tmp, s.tmp);
    }

    // Suggestions are on unless an eighth line says exactly "0": older files keep them on.
    void suggestionsLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("on");
        const QStringList seven{"/c/", "p", "y", "e", "0", "best", "0"};
        QTest::newRow("seven lines of older versions") << seven << true;
        // Cuts the list down to its first five lines, so the sixth, seventh and eighth are all
        // missing.
        QTest::newRow("five lines") << seven.mid(0, 5) << true;
        QTest::newRow("off") << seven + QStringList{"0"} << false;
        QTest::newRow("on") << seven + QStringList{"1"} << true;
        QTest::newRow("anything else keeps them") << seven + QStringList{"no"} << true;
    }
    void suggestionsLine() {
        QFETCH(QStringList, lines);
        QFETCH(bool, on);
        std::vector<std::string> v;
        for (const auto& l : lines)
            v.push_back(l.toStdString());
        QCOMPARE(ParseConfig(v).suggestions, on);
    }

    void lineHelpers() {
        // Both keep a value on one line. A title gets a blank for each break, whereas in a code
        // the break stays recognisable as an escape.
        QCOMPARE(QString::fromStdString(TitleLine("a\nb\rc")), QString("a b c"));
        QCOMPARE(QString::fromStdString(CodeLine("a\nb\rc")), QString("a%0Ab%0Dc"));
    }

    void atomicWriteReplacesWholeFile() {
        QTemporaryDir dir;
        QString path = dir.filePath("f");
        QVERIFY(WriteFileAtomically(path, "first\n"));
        QVERIFY(WriteFileAtomically(path, "second\n"));
        QCOMPARE(ReadWholeFile(path).value(), std::string("second\n"));
        // The missing folder is not created: the write reports failure, and the read gives no
        // value.
        QVERIFY(!WriteFileAtomically(dir.filePath("missing/f"), "x"));
        QVERIFY(!ReadWholeFile(dir.filePath("missing/f")).has_value());
    }

    // A FIFO in a state file's place would hold the start-up until someone wrote to it.
    void onlyRegularFilesAreRead() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("fifo");
        QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
        // Reads on a thread of its own so that the wait can be limited. The future is destroyed
        // before fifo, which the lambda holds by reference.
        auto read = std::async(std::launch::async, [&fifo] { return ReadWholeFile(fifo); });
        const bool done = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // The future's destructor waits for the thread, so a stuck reader would hang the test even
        // after the failure. O_NONBLOCK keeps this open() from waiting in turn.
        if (!done) // opening the other end frees a reader stuck in open(), so the test can end
            ::close(::open(fifo.toUtf8().constData(), O_WRONLY | O_NONBLOCK));
        QVERIFY2(done, "the read waited on a FIFO");
        QVERIFY(!read.get().has_value());
        QVERIFY(!ReadWholeFile(dir.path()).has_value());
        QVERIFY(WriteFileAtomically(dir.filePath("real"), "content"));
        // A link to a regular file is still read: what counts is the kind of file it leads to.
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("link")));
        QCOMPARE(ReadWholeFile(dir.filePath("link")).value(), std::string("content"));
    }

    // A file that did not read whole is moved aside before the first write, byte for byte,
    // and only then; one that read whole is simply replaced.
    void guardKeepsUnreadFile_data() {
        QTest::addColumn<bool>("unread");
        QTest::addColumn<QByteArray>("old"); // null: no file
        QTest::addColumn<bool>("kept");
        // The length of 9 is needed because the first byte is NUL; without it the array would be
        // empty.
        const QByteArray junk("\x00\xff junk\r\n", 9);
        QTest::newRow("read whole: replaced") << false << junk << false;
        QTest::newRow("not read whole: kept") << true << junk << true;
        QTest::newRow("not read whole, gone meanwhile") << true << QByteArray() << false;
        // An empty file has nothing worth keeping, so it is replaced although it was marked
        // unread.
        QTest::newRow("not read whole, but empty") << true << QByteArray("") << false;
    }
    void guardKeepsUnreadFile() {
        QFETCH(bool, unread);
        QFETCH(QByteArray, old);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("history");
        // Tests for null and not for empty, because the row with an empty file needs that file to
        // exist.
        if (!old.isNull())
            QVERIFY(WriteFileAtomically(path, old.toStdString()));
        StateFileGuard guard;
        if (unread)
            guard.MarkUnread();
        // Said before the write: where the file will go.
        const std::optional<UnreadFile> told = guard.Unread(path);
        QCOMPARE(told.has_value(), kept);

        const StateWrite first = guard.Write(path, "new\n");
        QVERIFY(first.written);
        if (kept) {
            // The name told beforehand must be the one used. It contains the time to the second,
            // so working it out afresh for the write could give another.
            QCOMPARE(told->kept_as, first.kept_as);
            QVERIFY(told->opened && !told->moved);
            // After the write Unread still answers, now with moved set, so the place of the old
            // file can be shown later as well.
            QVERIFY(guard.Unread(path) == (UnreadFile{path, first.kept_as, true, true}));
        } else {
            QVERIFY(!guard.Unread(path).has_value());
        }
        QCOMPARE(ReadWholeFile(path).value(), std::string("new\n"));
        QCOMPARE(!first.kept_as.isEmpty(), kept);
        const QStringList aside = QDir(dir.path()).entryList({"history.unreadable-*"});
        QCOMPARE(aside.size(), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(QFileInfo(first.kept_as).fileName(), aside.first());
            QVERIFY(QRegularExpression("^history\\.unreadable-\\d{8}-\\d{6}$")
                        .match(aside.first())
                        .hasMatch());
            QCOMPARE(ReadWholeFile(first.kept_as).value(), old.toStdString());
        }

        // The next write replaces the new file; nothing else is moved.
        const StateWrite second = guard.Write(path, "newer\n");
        QVERIFY(second.written);
        QVERIFY(second.kept_as.isEmpty());
        // The first write settled the mark. If it stayed set, this write would move the good new
        // file aside and leave two copies.
        QCOMPARE(QDir(dir.path()).entryList({"history.unreadable-*"}).size(), kept ? 1 : 0);
    }

    // Two files kept in the same second both survive.
    void guardNeverOverwritesAnEarlierCopy() {
        QTemporaryDir dir;
        const QString path = dir.filePath("session");
        QStringList kept;
        for (const char* old : {"first", "second"}) {
            QVERIFY(WriteFileAtomically(path, old));
            // A new guard for each round, since one that has already moved its file would simply
            // replace the next. The path stays the same, so the names kept would clash if they
            // held only the second.
            StateFileGuard guard;
            guard.MarkUnread();
            const StateWrite write = guard.Write(path, "new");
            QVERIFY(write.written);
            kept << write.kept_as;
        }
        QVERIFY(kept[0] != kept[1]);
        QCOMPARE(ReadWholeFile(kept[0]).value(), std::string("first"));
        QCOMPARE(ReadWholeFile(kept[1]).value(), std::string("second"));
    }

    // Where the file cannot be moved aside, nothing is written over it. (A name that leaves no
    // room for the suffix fails the move even for root, unlike a read-only folder.)
    void guardWritesNothingItCouldNotMove() {
        QTemporaryDir dir;
        // 250 characters still fit the usual limit of 255 for a file name, but ".unreadable-" with
        // date and time adds 27, and 277 do not.
        const QString path = dir.filePath(QString(250, 'b'));
        QVERIFY(WriteFileAtomically(path, "old"));
        StateFileGuard guard;
        guard.MarkUnread();
        const StateWrite write = guard.Write(path, "new");
        QVERIFY(!write.written);
        QVERIFY(write.kept_as.isEmpty());
        QCOMPARE(ReadWholeFile(path).value(), std::string("old"));
        // The mark survives the failed move, so a later write does not take the old file for one
        // that was read whole.
        QVERIFY(guard.unread());
    }
};

QTEST_GUILESS_MAIN(TestStateFile)
#include "test_statefile.moc"
