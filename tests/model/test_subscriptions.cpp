// The "subscriptions" state file: its lines, what it keeps, and a file it cannot read.

#include "model/subscriptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

namespace {

const std::string kA = "UC-lHJZR3Gqxm24_Vd_AJ5Yw";
const std::string kB = "UCsXVk37bltHxD1rDPwtNM8Q";

// split keeps empty parts, which the blank line row depends on. The rows have no line break at the
// end, since it would add an empty last line.
std::vector<std::string> LinesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

} // namespace

// The first tests work on text or on an object in memory, the later ones on the file itself. main
// must move HOME before any of them runs, and init gives each a start without a file.
class TestSubscriptions : public QObject {
    Q_OBJECT

private slots:
    // Qt calls this before each test function and each data row. It deletes the whole config
    // folder, so it must not run with the real HOME.
    void init() { QDir(ConfigDir()).removeRecursively(); }

    // What is written reads back the same; a tab or line break in a value becomes a blank.
    void linesRoundTrip() {
        const std::vector<Subscription> list{
            {kA, "Name\twith a tab", "@handle", 1768000000, 1767990000, "HTTP 404\nagain"},
            {kB, "Kurzgesagt – In a Nutshell", "", 0, 0, ""}};
        const std::string text = FormatSubscriptions(list);
        // Six fields are joined by tabs: id, name, handle, two times and the last error. An empty
        // field keeps its tab, so the line of kB ends in a tab with nothing after it.
        QCOMPARE(QString::fromStdString(text),
                 QString::fromStdString("KIVO subscriptions 1\n" + kA +
                                        "\tName with a tab\t@handle\t1768000000\t1767990000\tHTTP "
                                        "404 again\n" +
                                        kB + "\tKurzgesagt – In a Nutshell\t\t0\t0\t\n"));
        const auto back = ParseSubscriptions(SplitLines(text));
        QVERIFY(back);
        QCOMPARE(int(back->size()), 2);
        QCOMPARE((*back)[0].name, std::string("Name with a tab"));
        QCOMPARE((*back)[0].last_error, std::string("HTTP 404 again"));
        QVERIFY((*back)[1] == list[1]);
    }

    // Each row spoils a well-formed file in one place, and one bad line makes the parser refuse
    // the whole text.
    void linesNeverWritten_data() {
        QTest::addColumn<QString>("text");
        const QString a = QString::fromStdString(kA);
        QTest::newRow("no header") << a + "\tA\t\t0\t0\t";
        QTest::newRow("another version") << "KIVO subscriptions 2\n" + a + "\tA\t\t0\t0\t";
        // Five fields: without the last tab the error is missing, which is not the same as empty.
        QTest::newRow("a field missing") << "KIVO subscriptions 1\n" + a + "\tA\t\t0\t0";
        QTest::newRow("a field too many") << "KIVO subscriptions 1\n" + a + "\tA\t\t0\t0\t\tx";
        QTest::newRow("not a channel id") << "KIVO subscriptions 1\nUCshort\tA\t\t0\t0\t";
        QTest::newRow("a time that is no number")
            << "KIVO subscriptions 1\n" + a + "\tA\t\tyesterday\t0\t";
        QTest::newRow("a negative time") << "KIVO subscriptions 1\n" + a + "\tA\t\t-5\t0\t";
        QTest::newRow("a blank line") << "KIVO subscriptions 1\n\n" + a + "\tA\t\t0\t0\t";
    }
    void linesNeverWritten() {
        QFETCH(QString, text);
        QVERIFY(!ParseSubscriptions(LinesOf(text)));
    }

    // Following a channel twice, or importing a list twice, adds nothing twice.
    void addAndImport() {
        Subscriptions subs;
        QVERIFY(subs.Add({kA, "A", {}, 0, 0, {}}));
        QVERIFY(!subs.Add({kA, "A again", {}, 0, 0, {}}));
        QVERIFY(!subs.Add({"not an id", "B", {}, 0, 0, {}}));
        const std::vector<SubscribedChannel> list{{kA, "A"}, {kB, "B"}};
        // Import returns how many channels were new: kA is there already, so 1 for kB, then 0.
        QCOMPARE(subs.Import(list), 1);
        QCOMPARE(subs.Import(list), 0);
        QCOMPARE(int(subs.list().size()), 2);
        QVERIFY(subs.Channels() == list);
        QVERIFY(subs.Remove(kA));
        QVERIFY(!subs.Remove(kA));
        QVERIFY(!subs.Find(kA));
        QCOMPARE(subs.Find(kB)->name, std::string("B"));
    }

    void saveAndLoad() {
        Subscriptions subs;
        QCOMPARE(subs.Load(), PageListLoad::Missing);
        subs.Add({kA, "A", "@a", 5, 6, "HTTP 500"});
        QVERIFY(subs.Save().written);
        Subscriptions again;
        QCOMPARE(again.Load(), PageListLoad::Loaded);
        QVERIFY(again.list() == subs.list());
    }

    // A file that could not be read is moved aside before the first save, never written over.
    void unreadableFileIsKept() {
        // QFile creates no folders, and init has just removed this one.
        QVERIFY(EnsureConfigDir());
        const QByteArray strange = "something else entirely\n";
        {
            // The inner block closes the file, and so flushes it, before Load reads it.
            QFile f(Subscriptions::FilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(strange);
        }
        Subscriptions subs;
        QCOMPARE(subs.Load(), PageListLoad::Unreadable);
        QVERIFY(subs.list().empty());
        subs.Add({kB, "B", {}, 0, 0, {}});
        // Load failed, yet the object can still be saved: Save moves the old file to kept_as and
        // writes the new one in its place.
        const StateWrite write = subs.Save();
        QVERIFY(write.written);
        QVERIFY(!write.kept_as.isEmpty());
        QFile kept(write.kept_as);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), strange);
        Subscriptions again;
        QCOMPARE(again.Load(), PageListLoad::Loaded);
        QCOMPARE(int(again.list().size()), 1);
    }

    // A locked edit reads the file as it is now, so a change made since the caller's own read
    // stays; an unreadable file is left alone unless the edit may write over it, and a lock
    // held elsewhere stops the edit.
    void editsKeepEachOthersChanges() {
        Subscriptions early;
        early.Load();
        QVERIFY(EditSubscriptions([](Subscriptions& s) {
                    return s.Add({kA, "A", {}, 0, 0, {}});
                }).write.written);
        const SubscriptionsEdit second = EditSubscriptions([](Subscriptions& s) {
            return s.Add({kB, "B", {}, 0, 0, {}});
        });
        QVERIFY(second.locked && second.changed && second.write.written);
        Subscriptions now;
        QCOMPARE(now.Load(), PageListLoad::Loaded);
        // Two entries show that the second edit started from the file with kA in it; from an empty
        // list it would have left kB alone.
        QCOMPARE(int(now.list().size()), 2);
        // Nothing asked for: the file is not written again.
        QVERIFY(!EditSubscriptions([](Subscriptions&) { return false; }).write.written);

        {
            QFile f(Subscriptions::FilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not ours\n");
        }
        bool called = false;
        const SubscriptionsEdit refused = EditSubscriptions([&](Subscriptions&) {
            called = true;
            return true;
        });
        QCOMPARE(refused.load, PageListLoad::Unreadable);
        QVERIFY(!called && !refused.write.written);
        // The second argument, true, allows the edit on an unreadable file. As with Save, the old
        // text is moved aside and its new path is given in kept_as.
        const SubscriptionsEdit over = EditSubscriptions(
            [](Subscriptions& s) {
                return s.Add({kA, "A", {}, 0, 0, {}});
            },
            true);
        QVERIFY(over.write.written && !over.write.kept_as.isEmpty());

        // The name must be the one EditSubscriptions locks, or the edit below would not be held
        // up.
        QLockFile other(Subscriptions::FilePath() + ".lock");
        QVERIFY(other.tryLock(0));
        QElapsedTimer waited;
        waited.start();
        const SubscriptionsEdit blocked =
            EditSubscriptions([](Subscriptions& s) { return s.Remove(kA); });
        QVERIFY(!blocked.locked && !blocked.write.written);
        // The edit keeps trying for at least 4 seconds before it gives up, so the test takes that
        // long too.
        QVERIFY(waited.elapsed() >= 4000);
        other.unlock();
        Subscriptions after;
        after.Load();
        QVERIFY(after.Find(kA));
    }
};

int main(int argc, char** argv) {
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    // HOME has to change before the application object and the tests exist, which is why there is
    // a main here instead of a QTest macro. home outlives qExec, and its destructor deletes the
    // folder.
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    TestSubscriptions test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_subscriptions.moc"
