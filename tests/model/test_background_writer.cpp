// Writing a state file on a thread of its own: the caller never waits, the last content wins.

#include "model/background_writer.h"
#include "model/statefile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>

using namespace kivo;

class TestBackgroundWriter : public QObject {
    Q_OBJECT
private slots:
    // While one write is under way, later ones neither wait for it nor pile up: only the
    // newest is written after it.
    void callerNeverWaitsAndLastWins() {
        QTemporaryDir dir;
        const QString path = dir.filePath("history");
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> first_done;
        std::vector<std::string> written;
        std::mutex mutex;
        BackgroundWriter writer(path, [&](bool ok) {
            std::lock_guard lock(mutex);
            written.push_back(ok ? ReadWholeFile(path).value_or("?") : "failed");
            if (written.size() == 1) {
                first_done.set_value();
                released.wait(); // the disk is slow
            }
        });
        writer.Write("first\n");
        first_done.get_future().wait();

        auto later = std::async(std::launch::async, [&writer] {
            for (int i = 2; i <= 5; ++i)
                writer.Write("write " + std::to_string(i) + "\n");
        });
        const bool returned = later.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        release.set_value();
        QVERIFY2(returned, "Write waited for the disk");
        writer.Flush();
        std::lock_guard lock(mutex);
        QCOMPARE(written, (std::vector<std::string>{"first\n", "write 5\n"}));
        QCOMPARE(ReadWholeFile(path).value(), std::string("write 5\n"));
    }

    // What still waits is written before the writer goes.
    void pendingContentIsWrittenAtTheEnd() {
        QTemporaryDir dir;
        const QString path = dir.filePath("history");
        int failures = 0;
        {
            BackgroundWriter writer(path, [&failures](bool ok) { failures += !ok; });
            for (int i = 0; i < 50; ++i)
                writer.Write(std::to_string(i) + "\n");
        }
        QCOMPARE(ReadWholeFile(path).value(), std::string("49\n"));
        QCOMPARE(failures, 0);
    }

    void failureIsReported() {
        QTemporaryDir dir;
        std::atomic<int> failures = 0;
        BackgroundWriter writer(dir.filePath("missing/history"),
                                [&failures](bool ok) { failures += !ok; });
        writer.Write("x");
        writer.Flush();
        QCOMPARE(failures.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWriter)
#include "test_background_writer.moc"
