// Kills a process that keeps saving a large history and checks the file is always whole.

#include "model/global_history.h"
#include "model/page_list.h"
#include "model/statefile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <cstring>

using namespace kivo;

namespace {

constexpr int kEntries = 3000;

// Every entry carries its generation, so a file mixing two saves cannot pass as either.
std::vector<ghevent> Generation(int g) {
    std::vector<ghevent> entries;
    const std::string pad(120, 'p');
    for (int i = 0; i < kEntries; ++i)
        entries.push_back({"gen " + std::to_string(g) + " title " + std::to_string(i) + pad,
                           "code" + std::to_string(g) + "_" + std::to_string(i) + "&list=L",
                           i % 2 == 0});
    return entries;
}

GlobalHistory Filled(int g) {
    GlobalHistory h;
    for (ghevent& e : Generation(g))
        h.Add(std::move(e));
    return h;
}

// The child: saves generations a and b in turn until killed (or a minute has passed).
int SaveLoop(int a) {
    GlobalHistory first = Filled(a);
    GlobalHistory second = Filled(a + 1);
    if (!first.Save().written)
        return 2;
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    QDeadlineTimer deadline(60000);
    for (int i = 1; !deadline.hasExpired(); ++i)
        if (!(i % 2 ? second : first).Save().written)
            return 3;
    return 0;
}

} // namespace

class TestHistoryCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSaving() {
        QVERIFY(EnsureConfigDir());
        QVERIFY(Filled(0).Save().written);
        int changed = 0;
        int last_gen = 0;
        for (int round = 0; round < 40; ++round) {
            const int a = 2 * round + 1;
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {"--save-loop", QString::number(a)});
            QVERIFY(child.waitForStarted());
            QVERIFY2(child.waitForReadyRead(30000), "the child never saved");
            QThread::msleep(QRandomGenerator::global()->bounded(40u));
            child.kill(); // SIGKILL: no chance to finish a write
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            GlobalHistory h;
            QCOMPARE(h.Load(), GlobalHistory::LoadResult::Loaded);
            QCOMPARE(h.count(), kEntries);
            const std::string& title = h.entries()[0].title;
            const int gen = std::atoi(title.c_str() + 4);
            QVERIFY2(gen == last_gen || gen == a || gen == a + 1, title.c_str());
            QVERIFY(h.entries() == Generation(gen));
            changed += gen != last_gen;
            last_gen = gen;
        }
        // Otherwise the loop above proved nothing about saves being cut short.
        QVERIFY(changed > 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--save-loop") == 0)
        return SaveLoop(std::atoi(argv[2])); // HOME comes from the parent
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    TestHistoryCrash test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_history_crash.moc"
