/*
 * Follows a command from text to the words a program is started with, and back. SplitCommandLine
 * cuts the text into words, ExpandPlayValues and ExpandUrls fill the placeholders inside words
 * already cut, and ResolveProgram turns a program name into an absolute path or an empty string.
 * CommandText joins words into a line that splits into the same words again. Because values go in
 * after the split, a blank or quote in a value cannot break a word in two. Most tests are tables
 * of rows; resolveProgram instead builds a directory tree and changes PATH and the current
 * directory for its duration.
 */
#include "tools/command_line.h"
#include "tools/command_start.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

namespace {

QStringList ToList(const std::vector<std::string>& words) {
    QStringList out;
    for (const auto& w : words)
        out << QString::fromStdString(w);
    return out;
}

std::vector<std::string> FromList(const QStringList& list) {
    std::vector<std::string> out;
    for (const auto& s : list)
        out.push_back(s.toStdString());
    return out;
}

// Writes a small script that is never run here; only its permissions matter. A failing QVERIFY
// returns from this helper alone, so the calling test goes on after the failure is recorded.
void MakeExecutable(const QString& path, bool executable = true) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // setPermissions replaces the whole set, so a file made without ExeOwner has no execute bit at
    // all, whatever the umask.
    auto perms = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        perms |= QFile::ExeOwner;
    f.setPermissions(perms);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // HOME points to an empty directory, so the account running the tests has no influence on
        // them.
        qputenv("HOME", home_.path().toUtf8());
    }

    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only separators") << " \t\r\n " << QStringList{};
        QTest::newRow("runs and ends") << "  a \t\r\n b  " << QStringList{"a", "b"};
        QTest::newRow("double quoted blank") << "p \"a b\" c" << QStringList{"p", "a b", "c"};
        QTest::newRow("single quoted tab") << "p 'a\tb'" << QStringList{"p", "a\tb"};
        // Inside one kind of quote the other kind is plain text and does not end the word.
        QTest::newRow("other quote is ordinary")
            << "p \"it's here\" 'say \"x\"'" << QStringList{"p", "it's here", "say \"x\""};
        // A quote matters only where a word begins. In a"b c"d neither quote does, so the blank
        // splits the text into a"b and c"d.
        QTest::newRow("quotes inside a word stay")
            << "p a\"b c\"d" << QStringList{"p", "a\"b c\"d"};
        // An opening quote still protects the blank in "a b"c, but the quotes are removed only
        // when they enclose the whole word. Here both stay.
        QTest::newRow("quote at one end only stays")
            << "p \"a b\"c x'y'" << QStringList{"p", "\"a b\"c", "x'y'"};
        QTest::newRow("mixed enclosing quotes stay") << "p \"a'" << QStringList{"p", "\"a'"};
        // Quotes are the only way to write an empty word; bare separators, however many, give
        // none.
        QTest::newRow("empty quoted word") << "p \"\" ''" << QStringList{"p", "", ""};
        // Without a closing quote the rest of the text is one word, with its opening quote and
        // both inner blanks kept.
        QTest::newRow("unclosed quote runs to the end")
            << "p \"a b  c" << QStringList{"p", "\"a b  c"};
        QTest::newRow("lone quote") << "p \"" << QStringList{"p", "\""};
        // No shell is involved, so variables, wildcards and redirections reach the program as
        // written.
        QTest::newRow("shell characters untouched")
            << "p a&b $X *.mp4 >o" << QStringList{"p", "a&b", "$X", "*.mp4", ">o"};
        QTest::newRow("placeholder in quotes")
            << "/usr/bin/mpv \"--title={URL}\" {URL}"
            << QStringList{"/usr/bin/mpv", "--title={URL}", "{URL}"};
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(ToList(SplitCommandLine(text.toStdString())), words);
    }

    void replaceAll_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "abc"
                              << "{URL}"
                              << "u"
                              << "abc";
        QTest::newRow("whole") << "{URL}"
                               << "{URL}"
                               << "http://h/w?v=a&list=b"
                               << "http://h/w?v=a&list=b";
        QTest::newRow("twice in one word") << "{URL}-{URL}"
                                           << "{URL}"
                                           << "u"
                                           << "u-u";
        // The search goes on behind the inserted text. Searching the value again would find the
        // placeholder it contains and never come to an end.
        QTest::newRow("value not rescanned") << "x{URL}y"
                                             << "{URL}"
                                             << "{URL}{URL}"
                                             << "x{URL}{URL}y";
        QTest::newRow("case-sensitive") << "{url}{URL}"
                                        << "{URL}"
                                        << "u"
                                        << "{url}u";
        QTest::newRow("target with blanks") << "-o{TARGET}"
                                            << "{TARGET}"
                                            << "/a b/c"
                                            << "-o/a b/c";
        // The match starts at the second brace, so the outer pair stays around the value.
        QTest::newRow("overlapping braces") << "{{URL}}"
                                            << "{URL}"
                                            << "u"
                                            << "{u}";
    }
    void replaceAll() {
        QFETCH(QString, word);
        QFETCH(QString, placeholder);
        QFETCH(QString, value);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(ReplaceAll(word.toStdString(), placeholder.toStdString(),
                                                   value.toStdString())),
                 result);
    }

    void expandUrls_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("no placeholder")
            << QStringList{"p", "-x"} << QStringList{"u1", "u2"} << QStringList{"p", "-x"};
        QTest::newRow("one url, twice") << QStringList{"p", "{URL}", "t={URL}"} << QStringList{"u"}
                                        << QStringList{"p", "u", "t=u"};
        // A word with the placeholder is repeated in its own place, once for each URL, before the
        // next word follows: a{URL} becomes au1 and au2, then comes -f, then u1 and u2.
        QTest::newRow("several urls fan out")
            << QStringList{"p", "a{URL}", "-f", "{URL}"} << QStringList{"u1", "u2"}
            << QStringList{"p", "au1", "au2", "-f", "u1", "u2"};
        // No URLs means no copies of such a word, rather than one with an empty value. Words
        // without the placeholder are unaffected.
        QTest::newRow("no urls leaves the placeholder words out")
            << QStringList{"p", "{URL}", "-f"} << QStringList{} << QStringList{"p", "-f"};
        QTest::newRow("url with blank and quote stays one word")
            << QStringList{"p", "{URL}"} << QStringList{"h/w?v=a b\"c'"}
            << QStringList{"p", "h/w?v=a b\"c'"};
    }
    void expandUrls() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, urls);
        QFETCH(QStringList, result);
        QCOMPARE(ToList(ExpandUrls(FromList(words), FromList(urls))), result);
    }

    void expandPlayValues_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("result");
        const QString format = "bestvideo[height<=?720]+bestaudio/best[height<=?720]";
        // {URL} is not this function's to fill; it passes through for ExpandUrls.
        QTest::newRow("no placeholders")
            << QStringList{"mpv", "--fs", "{URL}"} << 90 << QStringList{"mpv", "--fs", "{URL}"};
        QTest::newRow("start and format")
            << QStringList{"mpv", "--start={START}", "--ytdl-format={FORMAT}", "{URL}"} << 83
            << QStringList{"mpv", "--start=83", "--ytdl-format=" + format, "{URL}"};
        // Zero is a real position and is written out; only negative values mean that there is no
        // start.
        QTest::newRow("start 0 is a start")
            << QStringList{"mpv", "--start={START}"} << 0 << QStringList{"mpv", "--start=0"};
        QTest::newRow("no start leaves the word out, not the format")
            << QStringList{"mpv", "--start={START}", "-f", "{FORMAT}"} << -1
            << QStringList{"mpv", "-f", format};
        // The whole word goes, including the text around the placeholder, so no "xy" is left
        // behind.
        QTest::newRow("a negative start is none")
            << QStringList{"mpv", "x{START}y{START}"} << -5 << QStringList{"mpv"};
        QTest::newRow("inserted text is not rescanned")
            << QStringList{"{START}{FORMAT}"} << 7 << QStringList{"7" + format};
    }
    void expandPlayValues() {
        QFETCH(QStringList, words);
        QFETCH(int, start);
        QFETCH(QStringList, result);
        const PlayValues values{start, "bestvideo[height<=?720]+bestaudio/best[height<=?720]"};
        QCOMPARE(ToList(ExpandPlayValues(FromList(words), values)), result);
    }

    void resolveProgram() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("bin"));
        QVERIFY(QDir(dir.path()).mkpath("cwd/sub"));
        MakeExecutable(dir.filePath("bin/onpath"));
        // On PATH but without the execute bit, to show that existing is not enough.
        MakeExecutable(dir.filePath("bin/plain"), false);
        MakeExecutable(dir.filePath("cwd/sub/tool"));
        MakeExecutable(dir.filePath("cwd/here"));
        const QByteArray old_path = qgetenv("PATH");
        const QString old_cwd = QDir::currentPath();
        // Three elements: a missing directory, an empty one and bin. By Unix convention an empty
        // element stands for the current directory, which the check of "here" below relies on.
        qputenv("PATH", ("/nonexistent::" + dir.filePath("bin")).toUtf8());
        QVERIFY(QDir::setCurrent(dir.filePath("cwd")));

        const std::string root = dir.path().toStdString();
        QCOMPARE(ResolveProgram("onpath"), root + "/bin/onpath");
        QCOMPARE(ResolveProgram(root + "/bin/onpath"), root + "/bin/onpath");
        // A name with a slash is taken relative to the current directory and bypasses PATH. The
        // result is absolute, and "./" is gone from it.
        QCOMPARE(ResolveProgram("sub/tool"), root + "/cwd/sub/tool");
        QCOMPARE(ResolveProgram("./here"), root + "/cwd/here");
        // A bare name is not taken from the current directory, even through an empty PATH
        // element.
        QCOMPARE(ResolveProgram("here"), std::string());
        QCOMPARE(ResolveProgram("plain"), std::string());
        QCOMPARE(ResolveProgram("missing"), std::string());
        QCOMPARE(ResolveProgram(""), std::string());
        QCOMPARE(ResolveProgram("sub"), std::string());

        // Leave the temporary directory before it is removed at the end of the scope, and give
        // later tests their old surroundings.
        QDir::setCurrent(old_cwd);
        qputenv("PATH", old_path);
    }

    // The line a message shows splits back into the words that were tried.
    void commandText_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("text");
        // Only words that need quotes get them; "&" and "?" do not, as the splitter treats them as
        // ordinary characters.
        QTest::newRow("plain") << QStringList{"/usr/bin/mpv", "--fs", "https://x/watch?v=a&b=c"}
                               << "/usr/bin/mpv --fs https://x/watch?v=a&b=c";
        QTest::newRow("blank") << QStringList{"ydl", "-o", "/home/u/my file"}
                               << "ydl -o \"/home/u/my file\"";
        // Double quotes are the usual choice; a word that contains one is wrapped in single quotes
        // instead.
        QTest::newRow("double quote inside") << QStringList{"p", "say \"hi\""} << "p 'say \"hi\"'";
        QTest::newRow("single quote inside") << QStringList{"p", "it's"} << "p \"it's\"";
        // Without quotes the empty word would vanish when the line is split again.
        QTest::newRow("empty word") << QStringList{"p", ""} << "p \"\"";
    }
    void commandText() {
        QFETCH(QStringList, words);
        QFETCH(QString, text);
        std::vector<std::string> list;
        for (const QString& w : words)
            list.push_back(w.toStdString());
        const std::string line = CommandText(list);
        QCOMPARE(QString::fromStdString(line), text);
        // Ties the two functions together: a change to the quoting rules of one must be matched in
        // the other.
        QCOMPARE(SplitCommandLine(line), list);
    }

private:
    // A member, so that the directory behind HOME outlives every test.
    QTemporaryDir home_;
};

// No windows are involved, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
