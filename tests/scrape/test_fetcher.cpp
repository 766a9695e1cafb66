// Pages and files from the built-in client through the cache, against the local HTTPS site.

#include "model/continuation.h"
#include "scrape/fetcher.h"
#include "scrape/http_client.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using kivo::test::FixtureSite;
using kivo::test::ReadBytes;
using kivo::test::TestEnv;

namespace {

// Drives one shared page source, and in places HttpGet and HttpPost directly, and compares three
// things: the result handed back, the requests the local site counted and the files in the cache
// folder. initTestCase starts the site and builds the environment and source, which the tests
// reach through small helpers. Cache files and prepared answers outlive a test, so tests pick
// targets or queries of their own or bypass the cache, and reset the counts before relying on
// totals. noTemporaryFilesLeft stands last, as Qt Test runs slots in declared order and it
// inspects what the others left.
QStringList CacheEntries(const QString& dir) {
    // Hidden is needed for noTemporaryFilesLeft: the names it looks for start with ".part-", and
    // files with a leading dot would otherwise be missing from the list.
    QStringList entries =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeAll(QStringLiteral(".test"));
    return entries;
}

} // namespace

class TestFetcher : public QObject {
    Q_OBJECT

    FixtureSite site_;
    // Members are destroyed in reverse order, so the source goes first, then the environment, and
    // last the site that the environment holds a pointer to or was built from.
    std::unique_ptr<TestEnv> env_;
    std::shared_ptr<const kivo::PageSource> source_;

    std::string url(const QString& target) const { return site_.url(target).toStdString(); }
    // Asks the code under test for the file name, so a test looks at the very file a fetch would
    // use. cacheFileNamedByMd5 checks that naming against fixed digests.
    QString cachePath(const std::string& address) const {
        return QString::fromStdString(kivo::PageCachePath(env_->cacheDir().toStdString(), address));
    }
    // With bypass the cache is not read, but a good answer still replaces the cached file, as
    // secondFetchComesFromCache shows. A null abort means the transfer can't be cancelled.
    kivo::FetchResult fetch(const std::string& address, bool bypass,
                            const std::atomic<bool>* abort = nullptr) const {
        return source_->Fetch(kivo::PageRequestFor(address, bypass), abort);
    }
    // Unlike a page, whose cache file is named from its address, a file is kept under the name
    // given here.
    kivo::FetchResult fetchFile(const std::string& name, const std::string& address,
                                bool bypass) const {
        return kivo::FetchFile(*source_, name, address, bypass);
    }

private slots:
    void initTestCase() {
        // If the site does not start, this slot fails and Qt Test runs none of the tests, so they
        // may take a running site for granted.
        QVERIFY(site_.start());
        env_ = std::make_unique<TestEnv>(&site_);
        kivo::SourceSettings settings;
        settings.cache_dir = env_->cacheDir().toStdString();
        source_ = kivo::MakePageSource(settings);
    }

    void emptyAddressIsNotFetched() {
        site_.resetCounts();
        auto result = fetch("", false);
        // The 404 is made locally: the site counts no request at all.
        QCOMPARE(result.status, 404);
        QVERIFY(result.text.empty());
        QCOMPARE(site_.totalRequests(), 0);
        QVERIFY(!QFile::exists(cachePath("")));
    }

    void fileFromSite() {
        // No answer was set for this target, so the site serves the file from its fixture folder.
        auto result = fetch(url("/page.html"), false);
        QCOMPARE(result.status, 200);
        QCOMPARE(QByteArray::fromStdString(result.text),
                 ReadBytes(KIVO_TEST_DIR "/fixtures/site/page.html"));
    }

    void secondFetchComesFromCache() {
        const QString target = "/results?q=cached";
        site_.setBody(target, "first");
        site_.resetCounts();
        auto first = fetch(url(target), false);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.text, std::string("first"));
        QCOMPARE(ReadBytes(cachePath(url(target))), QByteArray("first"));

        // The site's answer changes while the cache keeps the old one, so the text tells where a
        // result came from: "first" is the cache, "second" the network. The count stays at 1 for
        // the plain fetch and rises to 2 with the bypass, which also rewrites the cache file.
        site_.setBody(target, "second");
        auto again = fetch(url(target), false);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.text, std::string("first"));
        QCOMPARE(site_.requestCount(target), 1);

        auto bypassed = fetch(url(target), true);
        QCOMPARE(bypassed.status, 200);
        QCOMPARE(bypassed.text, std::string("second"));
        QCOMPARE(site_.requestCount(target), 2);
        QCOMPARE(ReadBytes(cachePath(url(target))), QByteArray("second"));
    }

    void cacheFileNamedByMd5_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("digest");
        QTest::newRow("ascii") << "abc"
                               << "900150983cd24fb0d6963f7d28e17f72";
        // The last letter is given as its two UTF-8 bytes, c3 a4. They are hashed as they stand;
        // percent-encoding the address first would give another digest.
        QTest::newRow("utf-8 bytes as given")
            << QString::fromUtf8("https://127.0.0.1/results?q=\xc3\xa4")
            << "0c2d44d56378e06da3b844added93009";
    }
    void cacheFileNamedByMd5() {
        QFETCH(QString, address);
        QFETCH(QString, digest);
        // The digest is appended straight to cacheDir(), with no separator and no file extension.
        QCOMPARE(cachePath(address.toStdString()), env_->cacheDir() + digest);
    }

    void failuresKeepNothing_data() {
        QTest::addColumn<QString>("target");
        // The status the site is told to answer with; 0 sets nothing up, so the site gives its own
        // 404 for a file it lacks. That is why the expected status has a column of its own.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("reason"); // {to}: where the redirect points
        const QString notFollowed = ": the page moved to {to} (redirects are not followed).";
        QTest::newRow("301") << "/moved?a=1" << 301 << 301
                             << "HTTP 301 Moved Permanently" + notFollowed;
        QTest::newRow("302") << "/found?a=1" << 302 << 302 << "HTTP 302 Found" + notFollowed;
        QTest::newRow("500") << "/broken" << 500 << 500 << "HTTP 500 Internal Server Error.";
        QTest::newRow("missing file") << "/no-such-page.html" << 0 << 404 << "HTTP 404 Not Found.";
    }
    void failuresKeepNothing() {
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(int, expected);
        QFETCH(QString, reason);
        // Gives each row its own redirect target: "/moved?a=1" yields "moved", hence
        // "/page.html?from=moved". The count of 0 further down then shows that this very redirect
        // was not followed.
        const QString redirectTarget = "/page.html?from=" + target.mid(1, 5);
        // The third argument is where a redirect points. It is passed for the 500 as well, whose
        // reason has no {to} and so stays free of it.
        if (status)
            site_.setStatus(target, status, site_.origin() + redirectTarget);
        site_.resetCounts();

        auto result = fetch(url(target), false);
        QCOMPARE(result.status, expected);
        QVERIFY(result.text.empty());
        QCOMPARE(QString::fromStdString(result.reason),
                 QString(reason).replace("{to}", site_.origin() + redirectTarget));
        QVERIFY(!QFile::exists(cachePath(url(target))));
        // Exactly one request: a failure is neither answered from the cache nor tried again.
        QCOMPARE(site_.requestCount(target), 1);
        QCOMPARE(site_.requestCount(redirectTarget), 0);
    }

    // Pages and pictures alike ask as a desktop browser with the consent cookie, so the site
    // serves the page rather than its consent page.
    void asksAsADesktopBrowser() {
        // The bypass makes sure a request really goes out, and the query keeps its recorded
        // headers apart from those of other tests' requests for the same file.
        fetch(url("/page.html?headers"), true);
        fetchFile("headers-thumb", url("/thumb.png?headers"), true);
        for (const QString target : {"/page.html?headers", "/thumb.png?headers"}) {
            // The whole list is compared, so an added, missing or reordered header fails. That
            // includes the Accept header libcurl sends by default, which must not appear.
            QCOMPARE(site_.lastHeaders(target),
                     QStringLiteral("host,user-agent,accept-language,cookie"));
            QVERIFY(site_.lastHeader(target, "User-Agent").startsWith("Mozilla/5.0 (X11; Linux"));
            QCOMPARE(site_.lastHeader(target, "Accept-Language"), QStringLiteral("en"));
            QCOMPARE(site_.lastHeader(target, "Cookie"), QStringLiteral("SOCS=CAE="));
        }
    }

    // A further page of today's site is asked for by POST, with the client and the token its
    // address carries; the chunks of one page ("#rows=") share its request and cache file.
    void furtherPageIsPostedAndItsChunksShareIt() {
        const QString target = "/youtubei/v1/search?prettyPrint=false";
        // The answer is tied to the token: a POST to this target has to carry "AbC-12" to get it.
        // A request built without the token would end in a 404.
        site_.setPostAnswer(target, "AbC-12", "{\"page\": 2}");
        kivo::Continuation next;
        next.api_path = "/youtubei/v1/search";
        next.token = "AbC-12";
        next.client_version = "2.20260123.01.00";
        next.hl = "en-GB";
        next.gl = "GB";
        next.search_text = "a b";
        // Everything the POST needs is packed into one address string, so fetch can treat a
        // further page like any other, and the address can also name its cache file.
        const std::string address = kivo::ContinuationAddress(next);
        auto page = fetch(address, false);
        QCOMPARE(page.status, 200);
        QCOMPARE(QByteArray::fromStdString(page.text), QByteArray("{\"page\": 2}"));
        const QJsonObject body = QJsonDocument::fromJson(site_.lastPosted(target)).object();
        QCOMPARE(body.value("continuation").toString(), QString("AbC-12"));
        const QJsonObject client = body.value("context").toObject().value("client").toObject();
        // The name WEB and the header value 1 are not set in the Continuation above; the request
        // adds them. The version, by contrast, comes from the address and must appear both in the
        // body and in a header.
        QCOMPARE(client.value("clientName").toString(), QString("WEB"));
        QCOMPARE(client.value("clientVersion").toString(), QString("2.20260123.01.00"));
        QCOMPARE(client.value("hl").toString(), QString("en-GB"));
        QCOMPARE(client.value("gl").toString(), QString("GB"));
        QCOMPARE(site_.lastHeader(target, "X-YouTube-Client-Name"), QString("1"));
        QCOMPARE(site_.lastHeader(target, "X-YouTube-Client-Version"), QString("2.20260123.01.00"));
        QCOMPARE(site_.lastHeader(target, "Content-Type"), QString("application/json"));

        // Asks for the chunk from row 20 without a bypass. Its address differs, but its cache file
        // is the same, so it is read from there and the site still counts one request.
        page = fetch(kivo::WithRowsOffset(address, 20), false);
        QCOMPARE(page.status, 200);
        QCOMPARE(site_.requestCount(target), 1);
        QCOMPARE(cachePath(kivo::WithRowsOffset(address, 20)), cachePath(address));
        QVERIFY(QFile::exists(cachePath(address)));
    }

    void postSendsBodyAndItsHeaders() {
        const QString target = "/youtubei/v1/browse?prettyPrint=false";
        site_.setPostAnswer(target, "tok1", "{\"answer\": 1}");
        // HttpPost is called directly, past the page source and its cache. The caller's headers
        // are sent as given, and the consent cookie is added although it is not among them.
        const kivo::HttpResult answer =
            kivo::HttpPost(url(target), R"({"continuation":"tok1"})",
                           {"Content-Type: application/json", "X-YouTube-Client-Name: 1"});
        QCOMPARE(answer.status, 200);
        QCOMPARE(QByteArray::fromStdString(answer.body), QByteArray("{\"answer\": 1}"));
        QCOMPARE(site_.lastPosted(target), QByteArray(R"({"continuation":"tok1"})"));
        QCOMPARE(site_.lastHeader(target, "Content-Type"), QStringLiteral("application/json"));
        QCOMPARE(site_.lastHeader(target, "X-YouTube-Client-Name"), QStringLiteral("1"));
        QCOMPARE(site_.lastHeader(target, "Cookie"), QStringLiteral("SOCS=CAE="));
        // A body the site has no answer for is no page.
        QCOMPARE(kivo::HttpPost(url(target), "{}", {}).status, 404);
    }

    void closedPortGivesZero() {
        const int port = kivo::test::UnusedLoopbackPort();
        QVERIFY(port > 0);
        const std::string address = "https://127.0.0.1:" + std::to_string(port) + "/page.html";
        auto result = fetch(address, false);
        // Status 0 means that no HTTP answer came at all, as opposed to an error status sent by
        // the site; the reason then has to tell what went wrong.
        QCOMPARE(result.status, 0);
        QVERIFY(result.text.empty());
        QCOMPARE(result.reason, "Connection refused by 127.0.0.1:" + std::to_string(port) + ".");
        QVERIFY(!QFile::exists(cachePath(address)));
    }

    void untrustedCertificateGivesZero() {
        FixtureSite stranger({}, true); // its own certificate, not the one in SSL_CERT_FILE
        QVERIFY(stranger.start());
        const std::string address = (stranger.origin() + "/page.html").toStdString();
        auto result = fetch(address, false);
        QCOMPARE(result.status, 0);
        QVERIFY(result.text.empty());
        const QString reason = QString::fromStdString(result.reason);
        const QString host = stranger.origin().mid(QString("https://").size());
        QVERIFY2(reason.startsWith("TLS failure: the certificate of " + host + " is not trusted"),
                 qPrintable(reason));
        // The handshake fails before any HTTP is sent, so the stranger never learns which page was
        // wanted.
        QCOMPARE(stranger.requestCount("/page.html"), 0);
        QVERIFY(!QFile::exists(cachePath(address)));
    }

    void oversizedBodyFails() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QFile big(root.path() + "/big.bin");
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte more than 64 MiB, that is 67,108,865 bytes. Resizing sets the length without
        // having to write the data.
        QVERIFY(big.resize(64 * 1024 * 1024 + 1));
        big.close();
        FixtureSite bigSite(root.path());
        QVERIFY(bigSite.start());
        // Both sites' certificates must be trusted for this one request.
        const QByteArray savedCa = qgetenv("SSL_CERT_FILE");
        QTemporaryDir caDir;
        QFile bundle(caDir.path() + "/ca.pem");
        QVERIFY(bundle.open(QIODevice::WriteOnly));
        bundle.write(ReadBytes(site_.certFile()) + ReadBytes(bigSite.certFile()));
        bundle.close();
        qputenv("SSL_CERT_FILE", bundle.fileName().toUtf8());
        const std::string address = (bigSite.origin() + "/big.bin").toStdString();
        auto result = fetch(address, false);
        // Put back before the checks: a failing QCOMPARE returns at once, and the tests after this
        // one would then run with a bundle whose folder is gone.
        qputenv("SSL_CERT_FILE", savedCa);
        QCOMPARE(result.status, 0);
        QVERIFY(result.text.empty());
        QCOMPARE(result.reason, std::string("The page is too large."));
        QVERIFY(!QFile::exists(cachePath(address)));
        // The request did reach the site, so it is the body that was turned down, and it was not
        // asked for a second time.
        QCOMPARE(bigSite.requestCount("/big.bin"), 1);
    }

    void abortInterruptsTransfer() {
        const QString target = "/slow?abort";
        // The server would stay silent for 20 seconds, so a return within 5 can only come from the
        // abort raised after about 100 ms.
        site_.setDelay(target, 20000);
        std::atomic<bool> abort{false};
        std::thread stopper([&abort] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            abort = true;
        });
        QElapsedTimer timer;
        timer.start();
        auto result = fetch(url(target), false, &abort);
        const qint64 elapsed = timer.elapsed();
        // Joined before any check, since a failing check returns and destroying a thread that is
        // still joinable ends the program.
        stopper.join();
        QCOMPARE(result.status, 0);
        QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
        QCOMPARE(result.reason, std::string("Cancelled."));
        QVERIFY(!QFile::exists(cachePath(url(target))));
    }

    void timeLimitSaysTimeOut() {
        const QString target = "/slow?limit";
        site_.setDelay(target, 20000);
        // No abort flag here, only a limit of 300 ms, which the reason gives in seconds as 0.3.
        // The server's delay of 20 seconds lies far beyond it.
        auto result = kivo::HttpGet(url(target), nullptr, std::chrono::milliseconds(300));
        QCOMPARE(result.status, 0);
        QCOMPARE(QString::fromStdString(result.reason),
                 "Time-out: " + site_.origin().mid(QString("https://").size()) +
                     " did not answer within 0.3 s.");
    }

    void successHasNoReason() {
        auto result = fetch(url("/page.html?reasonless"), true);
        QCOMPARE(result.status, 200);
        QVERIFY(result.reason.empty());
        // The bypass still writes the page to the cache, so this also shows that the write met no
        // trouble.
        QVERIFY(result.cache_problem.empty());
    }

    // A transfer that can be aborted runs on a multi handle of its own: it still takes its
    // connection from the shared cache and gives it back.
    void connectionsAreReused_data() {
        QTest::addColumn<bool>("abortable");
        QTest::newRow("plain") << false;
        QTest::newRow("abortable") << true;
    }
    void connectionsAreReused() {
        QFETCH(bool, abortable);
        std::atomic<bool> abort{false};
        // The flag is never raised; passing it or null is what chooses between the two kinds of
        // transfer.
        const std::atomic<bool>* flag = abortable ? &abort : nullptr;
        // The first fetch makes sure a connection is open before the count is taken. The three
        // that follow run one after another, so each finds it idle and the count must not rise.
        QCOMPARE(fetch(url("/page.html?warm"), true, flag).status, 200);
        const int before = site_.connectionCount();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fetch(url("/page.html?reuse"), true, flag).status, 200);
        QCOMPARE(site_.connectionCount(), before);
    }

    void severalThreadsAtOnce() {
        constexpr int kThreads = 6;
        constexpr int kRounds = 4;
        for (int t = 0; t < kThreads; ++t)
            site_.setBody(QStringLiteral("/results?q=thread%1").arg(t),
                          QByteArray("body of ") + QByteArray::number(t));
        // Each thread writes only its own element and the vector is never resized, so no lock is
        // needed; the results are read after the joins. The threads count instead of using the
        // test macros, whose early return would leave just the lambda.
        std::vector<int> good(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([this, t, &good] {
                const std::string address = url(QStringLiteral("/results?q=thread%1").arg(t));
                for (int round = 0; round < kRounds; ++round) {
                    auto result = fetch(address, true);
                    // Each thread expects its own number in the text, so answers mixed up between
                    // simultaneous transfers would show even though they all have status 200.
                    if (result.status == 200 && result.text == "body of " + std::to_string(t))
                        ++good[t];
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t)
            QCOMPARE(good[t], kRounds);
    }

    // Files taken from pages

    void fileNameIsDecoded() {
        // Names come from page markup, so entities are decoded first: "abc&amp;x" is stored as
        // "abc&x", and no file with the undecoded name may appear.
        const kivo::FetchResult file = fetchFile("abc&amp;x", url("/thumb.png"), false);
        const QByteArray png = ReadBytes(KIVO_TEST_DIR "/fixtures/site/thumb.png");
        QVERIFY(!png.isEmpty());
        QCOMPARE(file.status, 200);
        QCOMPARE(QByteArray::fromStdString(file.text), png);
        QCOMPARE(ReadBytes(env_->cacheDir() + "abc&x"), png);
        QVERIFY(!QFile::exists(env_->cacheDir() + "abc&amp;x"));
    }

    void addressIsDecoded() {
        site_.setBody("/vi?a=1&b=2", "picture");
        site_.resetCounts();
        // Undecoded, the request would go to "/vi?a=1&amp;b=2", for which the site has no answer.
        QCOMPARE(fetchFile("decoded-address", url("/vi?a=1&amp;b=2"), false).text,
                 std::string("picture"));
        QCOMPARE(site_.requestCount("/vi?a=1&b=2"), 1);
    }

    void namesOutsideTheCacheDoNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("slash") << "a/b"
                               << "/thumb.png";
        // &#47; stands for a slash, so this name becomes "up/x". The check has to follow the
        // decoding, or the slash would slip past it; the encoded dots below are the same case for
        // "..".
        QTest::newRow("encoded slash") << "up&#47;x"
                                       << "/thumb.png";
        QTest::newRow("dot") << "."
                             << "/thumb.png";
        QTest::newRow("dot dot") << ".."
                                 << "/thumb.png";
        QTest::newRow("encoded dot dot") << "&#46;&#46;"
                                         << "/thumb.png";
        QTest::newRow("empty name") << ""
                                    << "/thumb.png";
        QTest::newRow("empty address") << "thumb"
                                       << "";
    }
    void namesOutsideTheCacheDoNothing() {
        QFETCH(QString, name);
        QFETCH(QString, address);
        const QStringList before = CacheEntries(env_->cacheDir());
        site_.resetCounts();
        // The bypass rules out an answer from the cache. An empty address is passed on as it is,
        // because url("") would give the site's origin, which is not empty.
        const kivo::FetchResult file =
            fetchFile(name.toStdString(), address.isEmpty() ? "" : url(address), true);
        QCOMPARE(file.status, 404);
        QVERIFY(file.text.empty());
        QVERIFY(!file.reason.empty());
        QCOMPARE(site_.totalRequests(), 0);
        // Comparing the whole listing also catches a file stored under some unexpected name, which
        // a look at a single path would miss.
        QCOMPARE(CacheEntries(env_->cacheDir()), before);
    }

    void failedRequestStoresNoFile_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::newRow("404") << "/vi/missing.jpg" << 404;
        QTest::newRow("302") << "/vi/moved.jpg" << 302;
        QTest::newRow("500") << "/vi/broken.jpg" << 500;
    }
    void failedRequestStoresNoFile() {
        QFETCH(QString, target);
        QFETCH(int, status);
        // The redirect points to a picture that exists. Following it would give status 200 and
        // store a file, so the 302 row tells the two apart.
        site_.setStatus(target, status, site_.origin() + "/thumb.png");
        const kivo::FetchResult file =
            fetchFile("failed-" + std::to_string(status), url(target), false);
        QCOMPARE(file.status, status);
        QVERIFY(file.text.empty());
        QVERIFY(!QFile::exists(env_->cacheDir() + "failed-" + QString::number(status)));
    }

    void fileFromCacheUntilBypassed() {
        // Written by hand, without any fetch before it. The file is then found by its name alone,
        // whatever address comes with it, and the site is not asked.
        QFile cached(env_->cacheDir() + "from-cache");
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write("cached bytes");
        cached.close();
        site_.setBody("/thumb-for-cache", "network bytes");
        site_.resetCounts();

        QCOMPARE(fetchFile("from-cache", url("/thumb-for-cache"), false).text,
                 std::string("cached bytes"));
        QCOMPARE(site_.totalRequests(), 0);

        QCOMPARE(fetchFile("from-cache", url("/thumb-for-cache"), true).text,
                 std::string("network bytes"));
        QCOMPARE(site_.requestCount("/thumb-for-cache"), 1);
        QCOMPARE(ReadBytes(cached.fileName()), QByteArray("network bytes"));
    }

    // Several files at once, and the limits of one transfer

    void filesAreFetchedSeveralAtATime() {
        constexpr int kFiles = 12;
        constexpr int kAtOnce = 6;
        std::vector<kivo::FileRequest> requests;
        for (int i = 0; i < kFiles; ++i) {
            const QString target = QStringLiteral("/pool/%1.jpg").arg(i);
            site_.setBody(target, "picture " + QByteArray::number(i));
            // Held before the fetching starts, so no transfer can finish early and make room for a
            // seventh.
            site_.hold(target);
            requests.push_back({"pool-" + std::to_string(i), url(target)});
        }
        site_.resetCounts();
        std::thread fetching(
            [&] { kivo::FetchFiles(*source_, requests, false, nullptr, kAtOnce); });
        // QTRY_COMPARE returns when it fails. The guard then releases the held answers, without
        // which the join would wait on them, and joins the thread, which must not be destroyed
        // while joinable.
        auto release = qScopeGuard([&] {
            for (int i = 0; i < kFiles; ++i)
                site_.release(QStringLiteral("/pool/%1.jpg").arg(i));
            fetching.join();
        });
        // The first six wait at the server together; no seventh starts before one ends.
        QTRY_COMPARE(site_.totalRequests(), kAtOnce);
        // A short pause gives a seventh request time to show up, since the count of six alone
        // might have been taken just before it.
        QTest::qWait(50);
        QCOMPARE(site_.totalRequests(), kAtOnce);
        // From here the release and the join are done by hand, because the results are checked
        // afterwards. Left active, the guard would join the same thread a second time, which
        // throws.
        release.dismiss();
        for (int i = 0; i < kFiles; ++i)
            site_.release(QStringLiteral("/pool/%1.jpg").arg(i));
        fetching.join();
        const int peak = site_.peakRequests("/pool/");
        QVERIFY2(peak >= 4 && peak <= kAtOnce, qPrintable(QString::number(peak)));
        QCOMPARE(site_.totalRequests(), kFiles);
        for (int i = 0; i < kFiles; ++i)
            QCOMPARE(ReadBytes(env_->cacheDir() + "pool-" + QString::number(i)),
                     "picture " + QByteArray::number(i));
    }

    void abortStopsEveryFile() {
        constexpr int kAtOnce = 4;
        std::vector<kivo::FileRequest> requests;
        for (int i = 0; i < 8; ++i) {
            const QString target = QStringLiteral("/pool/stalled%1.jpg").arg(i);
            site_.setDelay(target, 60000);
            requests.push_back({"stalled-" + std::to_string(i), url(target)});
        }
        site_.resetCounts();
        std::atomic<bool> abort{false};
        // Lets the test wait for the end with a time limit of its own; a plain join would just
        // block for as long as the transfers took.
        std::atomic<bool> done{false};
        std::thread fetching([&] {
            kivo::FetchFiles(*source_, requests, false, &abort, kAtOnce);
            done = true;
        });
        // Not dismissed, unlike the guard above: on success too it does the only join, and raising
        // the flag again changes nothing.
        auto stop = qScopeGuard([&] {
            abort = true;
            fetching.join();
        });
        QTRY_COMPARE(site_.totalRequests(), kAtOnce);
        abort = true;
        // Each transfer would otherwise wait a minute for its server.
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        // Four of the eight were in flight when the flag went up. The count must stay at four, so
        // waiting files don't take the places the aborted ones free.
        QCOMPARE(site_.totalRequests(), kAtOnce); // the others never started
        for (int i = 0; i < 8; ++i)
            QVERIFY(!QFile::exists(env_->cacheDir() + "stalled-" + QString::number(i)));
    }

    void timeLimitEndsADrippingTransfer_data() {
        QTest::addColumn<bool>("page");
        QTest::newRow("page") << true;
        QTest::newRow("file") << false;
    }
    void timeLimitEndsADrippingTransfer() {
        QFETCH(bool, page);
        const kivo::TimeLimits saved = kivo::CurrentTimeLimits();
        // The other kind's limit outlasts the drip, so a transfer held to it would end well.
        const std::chrono::milliseconds shortLimit(400), longLimit(60000);
        // The page limit comes first, the file limit second. The page row sets 400 ms and 60 s,
        // the file row the reverse, so a transfer held to the wrong one of the two would complete.
        kivo::SetTimeLimits({page ? shortLimit : longLimit, page ? longLimit : shortLimit});
        // The limits apply to the whole process, so they are put back even when a check below
        // returns early.
        auto restore = qScopeGuard([&] { kivo::SetTimeLimits(saved); });
        const QString target = page ? "/drip/page" : "/drip/file";
        site_.setBody(target, QByteArray(100, 'x'));
        // A byte every 100 ms makes about 10 seconds for the 100 bytes. The limit of 400 ms
        // therefore strikes after a few bytes have come in, and that partial body must be neither
        // returned nor stored.
        site_.setDrip(target, 100); // ten bytes a second: too fast for the stall guard
        if (page) {
            const auto result = fetch(url(target), true);
            QCOMPARE(result.status, 0);
            QVERIFY(result.text.empty());
            QVERIFY(!QFile::exists(cachePath(url(target))));
        } else {
            const kivo::FetchResult file = fetchFile("dripped", url(target), true);
            QCOMPARE(file.status, 0);
            QVERIFY(file.text.empty());
            QVERIFY(!QFile::exists(env_->cacheDir() + "dripped"));
        }
    }

    void connectionsStayOpenForManyTransfers_data() {
        QTest::addColumn<bool>("abortable");
        QTest::newRow("plain") << false;
        QTest::newRow("abortable") << true;
    }
    void connectionsStayOpenForManyTransfers() {
        QFETCH(bool, abortable);
        std::atomic<bool> abort{false};
        // More transfers at once than libcurl keeps connections for by default.
        constexpr int kAtOnce = 12;
        for (int i = 0; i < kAtOnce; ++i) {
            const QString target = QStringLiteral("/many/%1").arg(i);
            site_.setBody(target, "page " + QByteArray::number(i));
            // The delay keeps the twelve transfers overlapping; if they were quick, a few
            // connections could serve them one after another and the test would prove little.
            site_.setDelay(target, 100);
        }
        std::atomic<int> good{0};
        // Returns only after its threads are joined, so the first round's connections are idle
        // again when the second begins.
        auto round = [&] {
            std::vector<std::thread> threads;
            for (int i = 0; i < kAtOnce; ++i)
                threads.emplace_back([&, i] {
                    const auto result = fetch(url(QStringLiteral("/many/%1").arg(i)), true,
                                              abortable ? &abort : nullptr);
                    if (result.status == 200 && result.text == "page " + std::to_string(i))
                        ++good;
                });
            for (auto& thread : threads)
                thread.join();
        };
        round();
        // Taken after the first round, so it includes whatever that round had to open. The second
        // needs twelve at once again and must find them still there: a single one closed in
        // between would raise the count.
        const int opened = site_.connectionCount();
        round();
        QCOMPARE(good.load(), 2 * kAtOnce);
        QCOMPARE(site_.connectionCount(), opened);
    }

    void noTemporaryFilesLeft() {
        // By now the cache folder has seen successes, failures, aborts and time-outs; a ".part-"
        // file left by any of them would still be here.
        const QStringList entries = CacheEntries(env_->cacheDir());
        for (const QString& entry : entries)
            QVERIFY2(!entry.startsWith(".part-"), qPrintable(entry));
    }
};

QTEST_GUILESS_MAIN(TestFetcher)
#include "test_fetcher.moc"
