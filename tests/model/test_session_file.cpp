#include "model/session_file.h"
#include "model/statefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

Q_DECLARE_METATYPE(std::vector<kivo::SessionTab>)

namespace {

std::vector<std::string> Lines(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& l : list)
        out.push_back(l.toStdString());
    return out;
}

void WriteRaw(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

class TestSessionFile : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir(ConfigDir()).removeRecursively();
        QFile::remove(QDir::homePath() + "/.kivo");
    }

    void format_data() {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<std::vector<SessionTab>>("tabs");
        QTest::addColumn<QByteArray>("text");
        const std::vector<SessionTab> three = {
            {false, "https://site.test/results?q=a+b%21"},
            {true, "abc&list=PL1&index=2"},
            {false, ""},
        };
        QTest::newRow("three tabs, maximized")
            << true << three
            << QByteArray(
                   "1\n0\nhttps://site.test/results?q=a+b%21\n1\nabc&list=PL1&index=2\n0\n\n");
        QTest::newRow("three tabs, normal")
            << false << three
            << QByteArray(
                   "0\n0\nhttps://site.test/results?q=a+b%21\n1\nabc&list=PL1&index=2\n0\n\n");
        QTest::newRow("no tab") << false << std::vector<SessionTab>{} << QByteArray("0\n");
        QTest::newRow("line breaks in an address stay on one line")
            << false << std::vector<SessionTab>{{true, "ab\nc\r"}, {false, "L"}}
            << QByteArray("0\n1\nab%0Ac%0D\n0\nL\n");
    }
    void format() {
        QFETCH(bool, maximized);
        QFETCH(std::vector<SessionTab>, tabs);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(FormatSession(maximized, tabs)), text);
    }

    void parse_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<std::vector<SessionTab>>("tabs");
        QTest::newRow("empty file") << QStringList{} << false << std::vector<SessionTab>{};
        QTest::newRow("1 maximizes") << QStringList{"1"} << true << std::vector<SessionTab>{};
        QTest::newRow("0 does not") << QStringList{"0"} << false << std::vector<SessionTab>{};
        QTest::newRow("other text maximizes")
            << QStringList{"yes"} << true << std::vector<SessionTab>{};
        QTest::newRow("0 with blank is not 0")
            << QStringList{"0 "} << true << std::vector<SessionTab>{};
        QTest::newRow("empty first line maximizes")
            << QStringList{""} << true << std::vector<SessionTab>{};
        QTest::newRow("blank tab skipped")
            << QStringList{"0", "0", "L", "1", "abc&list=PL1", "0", ""} << false
            << std::vector<SessionTab>{{false, "L"}, {true, "abc&list=PL1"}};
        QTest::newRow("trailing kind line ignored")
            << QStringList{"0", "1", "abc", "0"} << false << std::vector<SessionTab>{{true, "abc"}};
        QTest::newRow("kind other than 0 is a video")
            << QStringList{"0", "2", "abc", "", "def", "0", "L"} << false
            << std::vector<SessionTab>{{true, "abc"}, {true, "def"}, {false, "L"}};
    }
    void parse() {
        QFETCH(QStringList, lines);
        QFETCH(bool, maximized);
        QFETCH(std::vector<SessionTab>, tabs);
        const Session s = ParseSession(Lines(lines));
        QCOMPARE(s.maximized, maximized);
        QCOMPARE(s.tabs.size(), tabs.size());
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            QCOMPARE(s.tabs[i].is_video, tabs[i].is_video);
            QCOMPARE(QString::fromStdString(s.tabs[i].address),
                     QString::fromStdString(tabs[i].address));
        }
    }

    // Only lines as the program writes them count as read whole; anything else is kept aside
    // before the file is written again.
    void whole_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("whole");
        QTest::newRow("empty file") << QStringList{} << true;
        QTest::newRow("no tab") << QStringList{"1"} << true;
        QTest::newRow("tabs and a blank one")
            << QStringList{"0", "0", "L", "1", "abc&list=PL1", "0", ""} << true;
        QTest::newRow("first line other text") << QStringList{"yes"} << false;
        QTest::newRow("first line empty") << QStringList{"", "1", "abc"} << false;
        QTest::newRow("kind line 2") << QStringList{"0", "2", "abc"} << false;
        QTest::newRow("kind line without address") << QStringList{"0", "1", "abc", "0"} << false;
    }
    void whole() {
        QFETCH(QStringList, lines);
        QFETCH(bool, whole);
        QCOMPARE(ParseSession(Lines(lines)).whole, whole);
    }

    // A file that did not read whole is moved aside at the first save; one that did is not.
    void saveKeepsWhatWasNotRead_data() {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<bool>("kept");
        QTest::newRow("read whole") << QByteArray("0\n1\nabc\n") << false;
        QTest::newRow("CR-only line ends") << QByteArray("0\r1\rabc\r0\rL") << false;
        QTest::newRow("odd kind line") << QByteArray("0\n1\nabc\nx\ndef\n") << true;
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\n\xff", 5) << true;
    }
    void saveKeepsWhatWasNotRead() {
        QFETCH(QByteArray, old);
        QFETCH(bool, kept);
        QVERIFY(EnsureConfigDir());
        WriteRaw(SessionFilePath(), old);
        SessionFile file;
        QCOMPARE(file.Read().status, SessionFileRead::Read);
        const SessionSave save = file.Save(false, {{true, "new"}});
        QCOMPARE(save.result, SessionSaveResult::Saved);
        QCOMPARE(!save.kept_as.isEmpty(), kept);
        if (kept) {
            QFile aside(save.kept_as);
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), old);
        }
        QCOMPARE(ReadWholeFile(SessionFilePath()).value(), std::string("0\n1\nnew\n"));
    }

    // A line break inside one address must not shift the pairs after it.
    void lineBreakKeepsPairs() {
        const std::vector<SessionTab> tabs = {
            {false, "https://site.test/c\n1\nevil"}, {true, "abc"}, {false, "L"}};
        const Session s = ParseSession(SplitLines(FormatSession(false, tabs)));
        QCOMPARE(s.tabs.size(), std::size_t(3));
        QCOMPARE(s.tabs[0].is_video, false);
        QVERIFY(s.tabs[0].address.find('\n') == std::string::npos);
        QVERIFY(s.tabs[1] == tabs[1]);
        QVERIFY(s.tabs[2] == tabs[2]);
    }

    void saveAndRead() {
        SessionFile file;
        QCOMPARE(file.Read().status, SessionFileRead::Missing);
        const std::vector<SessionTab> tabs = {{false, "L"}, {true, "abc&list=PL1"}};
        // The configuration directory is created when it is missing.
        QCOMPARE(file.Save(true, tabs).result, SessionSaveResult::Saved);
        const SessionFileRead read = SessionFile().Read();
        QCOMPARE(read.status, SessionFileRead::Read);
        QVERIFY(read.session.maximized);
        QVERIFY(read.session.tabs == tabs);
        QVERIFY(read.session.whole);
    }

    void emptyFileReadsAsNothing() {
        QVERIFY(EnsureConfigDir());
        WriteRaw(SessionFilePath(), "");
        const SessionFileRead read = SessionFile().Read();
        QCOMPARE(read.status, SessionFileRead::Read);
        QVERIFY(!read.session.maximized);
        QVERIFY(read.session.tabs.empty());
    }

    void unreadable() {
        QVERIFY(EnsureConfigDir());
        // A folder in the file's place cannot be opened as a file, even by root.
        QVERIFY(QDir().mkpath(SessionFilePath()));
        QCOMPARE(SessionFile().Read().status, SessionFileRead::Unreadable);
    }

    void cannotWrite() {
        QVERIFY(EnsureConfigDir());
        QVERIFY(QDir().mkpath(SessionFilePath()));
        QCOMPARE(SessionFile().Save(false, {{false, "L"}}).result, SessionSaveResult::NotWritten);
    }

    void noConfigDir() {
        // A plain file where the directory should be: it can be neither used nor created.
        WriteRaw(QDir::homePath() + "/.kivo", "x");
        QCOMPARE(SessionFile().Save(false, {{false, "L"}}).result, SessionSaveResult::NoConfigDir);
    }

    void cleanupTestCase() { init(); }
};

int main(int argc, char** argv) {
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    TestSessionFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_session_file.moc"
