// kivo-cli feed: a refresh against the local site, and the feed read back as a listing.

#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using kivo::test::FixtureSite;
using kivo::test::ReadBytes;

namespace {

// Runs the real kivo-cli as a child process against the local site and checks its exit code, its
// messages and the JSON it prints. Each run is a new process, so what one run leaves for the next
// lies in the files under the temporary home. Qt Test calls the slots in the order they are
// declared, and they build on each other: initTestCase imports two channels, refreshThenRead fills
// the feed, and refusalPausesLaterRefreshes expects those rows to be there still.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// kGood answers with the feed fixture from the start; kGone answers 404 until refreshThenRead
// changes that.
const QString kGood = "UCsXVk37bltHxD1rDPwtNM8Q";
const QString kGone = "UCTGjY2I-ZUGnwVoWAGRd7XQ";

} // namespace

class TestCliFeed : public QObject {
    Q_OBJECT

    FixtureSite site_;
    QTemporaryDir home_;

    QString path(const QString& name) const { return home_.path() + "/" + name; }

    // The child inherits the system environment except for three values: the temporary home, the
    // certificate of the local site and its origin. Without them it would use the user's own files
    // and the real site.
    Run cli(const QStringList& args) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("SSL_CERT_FILE", site_.certFile());
        env.insert("KIVO_SITE_ORIGIN", site_.origin());
        process.setProcessEnvironment(env);
        process.start(KIVO_CLI_PATH, args);
        Run run;
        // On a timeout the caller gets the default Run, with exit code -1 and no output, which no
        // test here accepts.
        if (!process.waitForFinished(60000))
            return run;
        // After a crash exitCode() means nothing, so -1 takes its place.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }
    // Asks the program afresh on each call. An unknown id gives an empty object, whose fields read
    // as an empty string or 0.
    QJsonObject channel(const QString& id) const {
        for (const QJsonValue& v :
             QJsonDocument::fromJson(cli({"subscriptions", "list"}).out).array())
            if (v.toObject().value("id").toString() == id)
                return v.toObject();
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(site_.start());
        QVERIFY(QDir(home_.path()).mkdir(".kivo"));
        QFile config(path(".kivo/config"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(path("cache/").toUtf8() + '\n');
        QFile list(path("subs.csv"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Channel Id,Channel Url,Channel Title\n" + kGood.toUtf8() + ",x,Good\n" +
                   kGone.toUtf8() + ",x,Gone\n");
        // Closing writes out the buffered rows before the child process opens the file.
        list.close();
        QCOMPARE(cli({"subscriptions", "import", path("subs.csv")}).exitCode, 0);
        site_.setBody(
            "/feeds/videos.xml?channel_id=" + kGood,
            ReadBytes(KIVO_TEST_DIR "/fixtures/modern/feed-channel-videos-xml-2026-01.xml"));
        site_.setStatus("/feeds/videos.xml?channel_id=" + kGone, 404);
    }

    void refreshThenRead() {
        Run run = cli({"feed", "refresh"});
        QCOMPARE(run.exitCode, 1); // one channel is gone
        // The count reaches 2/2 although one channel fails, so a failure does not end the run.
        QVERIFY2(run.err.contains("Refreshing 2/2"), run.err);
        QVERIFY2(run.err.contains(kGone.toUtf8() + " (Gone): "), run.err);
        QVERIFY(channel(kGood).value("last_refresh").toInteger() > 0);
        QCOMPARE(channel(kGood).value("last_error").toString(), QString());
        QVERIFY(!channel(kGone).value("last_error").toString().isEmpty());
        // A failed read leaves last_refresh at 0; only the error is recorded.
        QCOMPARE(channel(kGone).value("last_refresh").toInteger(), 0);

        run = cli({"feed"});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray items = QJsonDocument::fromJson(run.out).object().value("items").toArray();
        // All 15 rows come from kGood, the one channel read so far, and they fit on the first
        // page, so page 2 below is empty.
        QCOMPARE(items.size(), 15);
        QCOMPARE(items[0].toObject().value("code").toString(), QString("zg40FHOAqC0"));
        QCOMPARE(items[0].toObject().value("duration").toString(), QString("Short"));
        QVERIFY(items[0].toObject().value("meta_views").toString().endsWith(" views"));
        QCOMPARE(QJsonDocument::fromJson(cli({"feed", "--page", "2"}).out)
                     .object()
                     .value("items")
                     .toArray()
                     .size(),
                 0);

        // The channel that failed keeps what it had; once it answers, all is read.
        site_.setBody(
            "/feeds/videos.xml?channel_id=" + kGone,
            ReadBytes(KIVO_TEST_DIR "/fixtures/modern/feed-channel-videos-xml-2026-01.xml"));
        // Replaces the 404 from initTestCase, so this refresh reads both channels and exits with
        // 0.
        site_.setStatus("/feeds/videos.xml?channel_id=" + kGone, 200);
        run = cli({"feed", "refresh"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("read 2 of 2 channels"), run.err);
        QCOMPARE(channel(kGone).value("last_error").toString(), QString());
    }

    // After a 429 nothing is sent until the pause the site asked for is over.
    void refusalPausesLaterRefreshes() {
        // "UC" and 22 letters make 24 characters, the length of the two ids above.
        const QString busy = "UC" + QString(22, 'z');
        QFile list(path("busy.csv"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Channel Id,Channel Url,Channel Title\n" + busy.toUtf8() + ",x,Busy\n");
        list.close();
        QCOMPARE(cli({"subscriptions", "import", path("busy.csv")}).exitCode, 0);
        // The pause must outlast the time between the two refreshes below, or the second would
        // send requests again.
        site_.setStatus("/feeds/videos.xml?channel_id=" + busy, 429, "3600");
        Run run = cli({"feed", "refresh"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("The site refused (HTTP 429)."), run.err);
        // Clears the requests of the first refresh, so the total below counts those of the second
        // alone.
        site_.resetCounts();
        run = cli({"feed", "refresh"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("nothing is sent before"), run.err);
        QCOMPARE(site_.totalRequests(), 0);
        // The rows read before stay.
        QCOMPARE(
            QJsonDocument::fromJson(cli({"feed"}).out).object().value("items").toArray().size(),
            15);
    }

    // Wrong usage exits with 2, apart from the 1 of a refresh that failed. Page 0 is refused
    // because pages count from 1.
    void badUsage() {
        QCOMPARE(cli({"feed", "--page", "0"}).exitCode, 2);
        QCOMPARE(cli({"feed", "again"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliFeed)
#include "test_cli_feed.moc"
