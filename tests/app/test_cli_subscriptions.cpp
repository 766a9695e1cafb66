// kivo-cli subscriptions: import, list, add through the local site, remove and export, all
// through the state file the window uses.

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

// exitCode starts at -1, which no test expects, so a run that never finished cannot match 0, 1 or
// 2.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// This id reaches the CLI only inside the import files; no page for it is registered with the
// site.
const QString kA = "UC-lHJZR3Gqxm24_Vd_AJ5Yw";
// Not a free choice: it must be the id that the channel page fixture yields, since addByHandle
// expects it after adding the handle.
const QString kB = "UCsXVk37bltHxD1rDPwtNM8Q";

} // namespace

// Each test drives the real CLI as a separate process, whose HOME is a temporary folder and whose
// site is the local one. Nothing is carried from one run to the next but the files under that
// folder, so a test that imports and then lists proves that the state was saved and read back.
// init() removes the state file before each test; the config file and the registered pages stay
// for the whole class.
class TestCliSubscriptions : public QObject {
    Q_OBJECT

    FixtureSite site_;
    QTemporaryDir home_;

    QString path(const QString& name) const { return home_.path() + "/" + name; }
    QString stateFile() const { return path(".kivo/subscriptions"); }

    Run cli(const QStringList& args) const {
        QProcess process;
        // The child inherits the system environment and has three values replaced: HOME keeps it
        // off the user's own .kivo folder, and the other two point it at the local site and its
        // certificate.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("SSL_CERT_FILE", site_.certFile());
        env.insert("KIVO_SITE_ORIGIN", site_.origin());
        process.setProcessEnvironment(env);
        process.start(KIVO_CLI_PATH, QStringList{"subscriptions"} + args);
        Run run;
        // This is false after 60 seconds and also when the program could not be started. The
        // untouched Run goes back, and QProcess kills a child still running when it is destroyed.
        if (!process.waitForFinished(60000))
            return run;
        // After a crash the exit code means nothing, so it is mapped to -1 as well.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }
    // A failed QVERIFY marks the test as failed but leaves only this helper; the caller goes on.
    // The file is closed on return, so its content is on disk before the CLI is started.
    void write(const QString& name, const QByteArray& content) const {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Each channel becomes "id=name", so one comparison covers ids, names, order and count. Output
    // that is not a JSON array gives an empty list.
    QStringList listed() const {
        const Run run = cli({"list"});
        QStringList ids;
        for (const QJsonValue& v : QJsonDocument::fromJson(run.out).array())
            ids << v.toObject().value("id").toString() + "=" +
                       v.toObject().value("name").toString();
        return ids;
    }

private slots:
    void initTestCase() {
        QVERIFY(site_.start());
        QVERIFY(home_.isValid());
        // The folder has to exist first, because opening a file for writing does not create its
        // directories.
        QVERIFY(QDir(home_.path()).mkdir(".kivo"));
        QFile config(path(".kivo/config"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(path("cache/").toUtf8() + '\n');
        site_.setBody(
            "/@kurzgesagt",
            ReadBytes(KIVO_TEST_DIR "/fixtures/modern/browse-api-channel-home-2026-01.json"));
        site_.setBody("/@nobody", "{\"contents\":{}}");
    }

    // Qt Test calls this before each test function. The result is ignored, as there may be no file
    // yet.
    void init() { QFile::remove(stateFile()); }

    void importTwiceAddsNothingTwice() {
        write("subs.csv", "Channel Id,Channel Url,Channel Title\n" + kA.toUtf8() +
                              ",http://www.youtube.com/channel/" + kA.toUtf8() + ",First\n");
        Run run = cli({"import", path("subs.csv")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("added 1 of the 1 channels"), run.err);
        run = cli({"import", path("subs.csv")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("added 0 of the 1 channels"), run.err);
        QCOMPARE(listed(), QStringList{kA + "=First"});
    }

    // A file with a fault adds nothing and says where the fault is.
    void malformedImportAddsNothing() {
        // The first entry is good and the second has a handle where a channel id is needed, so a
        // partial import would show up as a saved first channel.
        write("subs.json", "{\"subscriptions\":[{\"service_id\":0,\"url\":\"https://www.youtube."
                           "com/channel/" +
                               kA.toUtf8() +
                               "\",\"name\":\"A\"},{\"service_id\":0,\"url\":\"https://www."
                               "youtube.com/@x\",\"name\":\"B\"}]}");
        const Run run = cli({"import", path("subs.json")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("subscriptions[1].url: no channel id"), run.err);
        // init() removed the file before the test, so its absence means the import wrote nothing
        // at all.
        QVERIFY(!QFile::exists(stateFile()));
    }

    // A handle's id comes from the channel's page, fetched from the site.
    void addByHandle() {
        Run run = cli({"add", site_.url("/@kurzgesagt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("following " + kB.toUtf8()), run.err);
        run = cli({"add", site_.url("/@kurzgesagt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("already following"), run.err);
        const QJsonObject entry = QJsonDocument::fromJson(cli({"list"}).out).array()[0].toObject();
        QCOMPARE(entry.value("handle").toString(), QString("@kurzgesagt"));
        QCOMPARE(entry.value("name").toString(), QString("Kurzgesagt – In a Nutshell"));

        // The page is served, but its content names no channel, so this fails with 1. Text that is
        // no address is a usage error and gives 2.
        run = cli({"add", site_.url("/@nobody")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("The page names no channel."), run.err);
        QCOMPARE(cli({"add", "not an address"}).exitCode, 2);
    }

    void removeAndExport() {
        write("subs.opml",
              "<opml version=\"1.1\"><body><outline type=\"rss\" title=\"A &amp; B\" "
              "xmlUrl=\"https://www.youtube.com/feeds/videos.xml?channel_id=" +
                  kA.toUtf8() +
                  "\"/><outline type=\"rss\" title=\"K\" xmlUrl=\"https://www.youtube.com/feeds/"
                  "videos.xml?channel_id=" +
                  kB.toUtf8() + "\"/></body></opml>");
        QCOMPARE(cli({"import", path("subs.opml")}).exitCode, 0);
        QCOMPARE(cli({"remove", kB}).exitCode, 0);
        // The channel is already gone, so a second removal is a failure and not a silent success.
        QCOMPARE(cli({"remove", kB}).exitCode, 1);
        Run run = cli({"export", "--opml"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("channel_id=" + kA.toUtf8()));
        QVERIFY(run.out.contains("title=\"A &amp; B\""));
        QVERIFY(!run.out.contains(kB.toUtf8()));
        run = cli({"export", "--newpipe"});
        QCOMPARE(run.exitCode, 0);
        // The title came in as "A &amp; B". OPML must escape it again, while JSON must hold the
        // plain "A & B", which shows that the import stored it unescaped.
        QCOMPARE(QJsonDocument::fromJson(run.out)
                     .object()
                     .value("subscriptions")
                     .toArray()[0]
                     .toObject()
                     .value("name")
                     .toString(),
                 QString("A & B"));
        QCOMPARE(cli({"export"}).exitCode, 2);
        QCOMPARE(cli({"frobnicate"}).exitCode, 2);
    }

    // A state file it cannot read is kept aside at the first change, never written over.
    void unreadableFileIsKept() {
        write(".kivo/subscriptions", "not a list of channels\n");
        // The address column holds just "x": the id column alone is enough for a row to be
        // accepted.
        write("one.csv", "Channel Id,Channel Url,Channel Title\n" + kA.toUtf8() + ",x,A\n");
        const Run run = cli({"import", path("one.csv")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("kept as"), run.err);
        const QStringList aside = QDir(path(".kivo")).entryList({"subscriptions.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        // The bytes must be unchanged in the file set aside, while the new state file holds only
        // the imported channel.
        QCOMPARE(ReadBytes(path(".kivo/") + aside.first()), QByteArray("not a list of channels\n"));
        QCOMPARE(listed(), QStringList{kA + "=A"});
    }
};

QTEST_GUILESS_MAIN(TestCliSubscriptions)
#include "test_cli_subscriptions.moc"
