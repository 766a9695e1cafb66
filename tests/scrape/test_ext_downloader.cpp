// Fetching through the external page downloader command.

#include "model/continuation.h"
#include "model/settings.h"
#include "scrape/fetcher.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using kivo::test::FixtureSite;
using kivo::test::ReadBytes;
using kivo::test::TestEnv;

namespace {

void UseTemplate(const QString& templ) {
    kivo::SettingsValues values = kivo::SettingsStore::instance().get();
    values.edl = templ.toStdString();
    values.use_ext_downloader = true;
    kivo::SettingsStore::instance().set(values);
}

} // namespace

class TestExtDownloader : public QObject {
    Q_OBJECT

    FixtureSite site_;
    std::unique_ptr<TestEnv> env_;
    QTemporaryDir scripts_;
    QString recorder_; // writes its arguments, NUL-separated, then "from recorder" to $2
    QString record_;

    std::string url(const QString& target) const { return site_.url(target).toStdString(); }

    QStringList recorded() const {
        QByteArray data = ReadBytes(record_);
        if (data.isEmpty())
            return {};
        data.chop(1);
        QStringList args;
        for (const QByteArray& part : data.split('\0'))
            args << QString::fromUtf8(part);
        return args;
    }

private slots:
    void initTestCase() {
        QVERIFY(site_.start());
        env_ = std::make_unique<TestEnv>(&site_);
        QVERIFY(scripts_.isValid());
        recorder_ = scripts_.filePath("recorder.sh");
        record_ = scripts_.filePath("record");
        QFile script(recorder_);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "printf '%s\\0' \"$@\" > '" +
                     record_.toUtf8() +
                     "'\n"
                     "sleep 0.05\n"
                     "printf 'from recorder' > \"$2\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void init() {
        QFile::remove(record_);
        site_.resetCounts();
    }

    void wgetFetchesPage() {
        UseTemplate("/usr/bin/wget --ca-certificate=" + site_.certFile() + " -O {TARGET} {URL}");
        auto result = kivo::FetchPage(url("/page.html"), false);
        QCOMPARE(result.status, 200);
        QCOMPARE(QByteArray::fromStdString(result.text),
                 ReadBytes(KIVO_TEST_DIR "/fixtures/site/page.html"));
        QCOMPARE(site_.requestCount("/page.html"), 1);
        QVERIFY(QFile::exists(QString::fromStdString(kivo::PageCachePath(url("/page.html")))));
    }

    void wgetFetchesFile() {
        UseTemplate("/usr/bin/wget --ca-certificate=" + site_.certFile() + " -O {TARGET} {URL}");
        site_.setBody("/vi?a=1&b=2", "thumbnail bytes");
        std::string buffer;
        kivo::FetchFile("thumb&amp;1", url("/vi?a=1&amp;b=2"), &buffer, false);
        QCOMPARE(buffer, std::string("thumbnail bytes"));
        QCOMPARE(site_.requestCount("/vi?a=1&b=2"), 1);
        QCOMPARE(ReadBytes(env_->cacheDir() + "thumb&1"), QByteArray("thumbnail bytes"));
    }

    // The template can only fetch an address: a further page of today's site, a POST, goes
    // through the built-in client, and the command is not run for it.
    void furtherPagesArePostedByTheBuiltInClient() {
        UseTemplate("'" + recorder_ + "' {URL} {TARGET}");
        const QString target = "/youtubei/v1/browse?prettyPrint=false";
        site_.setPostAnswer(target, "tok1", "{}");
        kivo::Continuation next;
        next.api_path = "/youtubei/v1/browse";
        next.token = "tok1";
        const std::string address = kivo::ContinuationAddress(next);
        const kivo::FetchResult page = kivo::FetchPage(address, true);
        QCOMPARE(page.status, 200);
        QCOMPARE(QByteArray::fromStdString(page.text), QByteArray("{}"));
        QCOMPARE(site_.requestCount(target), 1);
        QVERIFY(!QFile::exists(record_));
    }

    void templateSplitAndFilled() {
        UseTemplate(recorder_ + " -o \"{TARGET}\" --from={URL}  \"two words\"\t{URL}");
        const std::string address = "https://127.0.0.1:9/results?q=a b&x=\"y\"";
        auto result = kivo::FetchPage(address, true);
        const QString target = QString::fromStdString(kivo::PageCachePath(address));
        const QString a = QString::fromStdString(address);
        const QStringList args = recorded();
        QCOMPARE(args.size(), 5);
        // The command writes beside the cache file; the file moves into place afterwards.
        QVERIFY2(args[1].startsWith(target + ".part"), qPrintable(args[1]));
        QCOMPARE(QStringList({args[0], args[2], args[3], args[4]}),
                 QStringList({"-o", "--from=" + a, "two words", a}));
        QVERIFY(!QFile::exists(args[1]));
        // The call waited for the command: the file it wrote late is the page.
        QCOMPARE(result.status, 200);
        QCOMPARE(result.text, std::string("from recorder"));
        QCOMPARE(site_.totalRequests(), 0);
    }

    void bareProgramNameIsNotSearched() {
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", scripts_.path().toUtf8() + ':' + savedPath);
        UseTemplate("recorder.sh -o {TARGET} {URL}");
        auto result = kivo::FetchPage(url("/page.html?bare"), true);
        std::string buffer = "untouched";
        kivo::FetchFile("bare-thumb", url("/thumb.png?bare"), &buffer, true);
        qputenv("PATH", savedPath);
        QVERIFY(!QFile::exists(record_));
        QCOMPARE(result.status, -5);
        QVERIFY(result.text.empty());
        QCOMPARE(buffer, std::string("untouched"));
        QCOMPARE(site_.totalRequests(), 0);
    }

    // A page address or a thumbnail src from a page, session or bookmark that is no http(s)
    // address never reaches the command, where it would read as one of its options.
    void onlyWebAddressesReachTheCommand_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("option") << "--input-file=/etc/passwd" << false;
        QTest::newRow("short option") << "-e robots=off" << false;
        QTest::newRow("src without a scheme") << "//127.0.0.1:9/vi/x.jpg" << false;
        QTest::newRow("relative src") << "-x.jpg" << false;
        QTest::newRow("file address") << "file:///etc/passwd" << false;
        QTest::newRow("https in capitals") << "HTTPS://127.0.0.1:9/upper" << true;
        QTest::newRow("http") << "http://127.0.0.1:9/plain" << true;
    }
    void onlyWebAddressesReachTheCommand() {
        QFETCH(QString, address);
        QFETCH(bool, handedOver);
        UseTemplate(recorder_ + " -O {TARGET} {URL}");
        const std::string a = address.toStdString();
        std::string buffer = "untouched";

        kivo::FetchFile("web-thumb", a, &buffer, false);
        QCOMPARE(recorded().value(2), handedOver ? address : QString());
        QFile::remove(record_);
        auto result = kivo::FetchPage(a, false);
        QCOMPARE(recorded().value(2), handedOver ? address : QString());
        QFile::remove(record_);
        kivo::RunDownloaderCommand(a, (env_->cacheDir() + "web-direct").toStdString());
        QCOMPARE(recorded().value(2), handedOver ? address : QString());

        QCOMPARE(result.status, handedOver ? 200 : -5);
        QCOMPARE(buffer, handedOver ? std::string("from recorder") : std::string("untouched"));
        QFile::remove(env_->cacheDir() + "web-thumb");
        QFile::remove(QString::fromStdString(kivo::PageCachePath(a)));
    }

    void missingProgramFails() {
        UseTemplate("/nonexistent/wget -O {TARGET} {URL}");
        auto result = kivo::FetchPage(url("/page.html?missing"), true);
        QCOMPARE(result.status, -5);
        QVERIFY(
            !QFile::exists(QString::fromStdString(kivo::PageCachePath(url("/page.html?missing")))));
    }

    void unusableCacheRunsNothing() {
        UseTemplate(recorder_ + " -o {TARGET} {URL}");
        kivo::SettingsStore::instance().setTmp(env_->home().toStdString() + "/no/such/dir/");
        kivo::RunDownloaderCommand("https://127.0.0.1:9/x", env_->home().toStdString() + "/t");
        auto result = kivo::FetchPage("https://127.0.0.1:9/y", false);
        kivo::SettingsStore::instance().setTmp(env_->cacheDir().toStdString());
        QVERIFY(!QFile::exists(record_));
        QCOMPARE(result.status, -5);
    }

    void directCallWritesTarget() {
        UseTemplate(recorder_ + " -o {TARGET} {URL}");
        const QString target = env_->cacheDir() + "direct target";
        kivo::RunDownloaderCommand("https://127.0.0.1:9/z", target.toStdString());
        QCOMPARE(recorded().value(2), QString("https://127.0.0.1:9/z"));
        QCOMPARE(ReadBytes(target), QByteArray("from recorder"));
    }

    // Like wget -O on a 404: an empty file and a non-zero exit.
    void failingCommandCachesNothing() {
        const QString failing = scripts_.filePath("failing.sh");
        QFile script(failing);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n: > \"$2\"\nexit 8\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        UseTemplate(failing + " -O {TARGET} {URL}");

        const std::string address = "https://127.0.0.1:9/failing";
        auto result = kivo::FetchPage(address, false);
        QCOMPARE(result.status, -5);
        QVERIFY(!QFile::exists(QString::fromStdString(kivo::PageCachePath(address))));

        // A refresh that fails keeps the page cached before.
        QFile cached(QString::fromStdString(kivo::PageCachePath(address)));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write("older page");
        cached.close();
        result = kivo::FetchPage(address, true);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.text, std::string("older page"));

        std::string buffer = "untouched";
        kivo::FetchFile("failing-thumb", address, &buffer, false);
        QCOMPARE(buffer, std::string("untouched"));
        QVERIFY(!QFile::exists(env_->cacheDir() + "failing-thumb"));
        const QStringList left = QDir(env_->cacheDir()).entryList({"*.part*"}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }
};

QTEST_GUILESS_MAIN(TestExtDownloader)
#include "test_ext_downloader.moc"
