// When the cache directory may be used, and that nothing is read through links in it.

#include "model/settings.h"
#include "scrape/fetcher.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using kivo::test::FixtureSite;
using kivo::test::ReadBytes;
using kivo::test::TestEnv;
using kivo::test::WriteBytes;

namespace {

// Whether dir ends in "/" matters: with it files go into that folder, without it dir is a prefix
// of their names.
void UseCacheDir(const QString& dir) {
    kivo::SettingsStore::instance().setTmp(dir.toStdString());
}

} // namespace

// Pages and files come from site_, whose request counter shows whether an answer came from the
// cache or the site. A test points the settings at a folder, puts something in the way there, and
// then asks the cache check or a fetch. base_ lasts for all tests, so the names they use in it
// must differ.
class TestCacheDir : public QObject {
    Q_OBJECT

    FixtureSite site_;
    // Declared after site_ and so destroyed before it, as it is given a pointer to it.
    std::unique_ptr<TestEnv> env_;
    QTemporaryDir base_;

    std::string url(const QString& target) const { return site_.url(target).toStdString(); }
    std::string cacheDir() const { return kivo::SettingsStore::instance().tmp(); }
    // The path follows the current setting, so UseCacheDir has to come before a file is planted.
    QString cachePath(const std::string& address) const {
        return QString::fromStdString(kivo::PageCachePath(cacheDir(), address));
    }
    // A source with the cache folder the test chose.
    std::shared_ptr<const kivo::PageSource> source() const {
        // Made anew for each call, so it takes the folder set at that moment.
        kivo::SourceSettings settings;
        settings.cache_dir = cacheDir();
        return kivo::MakePageSource(settings);
    }
    kivo::FetchResult fetch(const std::string& address) const {
        return source()->Fetch(kivo::PageRequestFor(address));
    }

private slots:
    void initTestCase() {
        QVERIFY(site_.start());
        env_ = std::make_unique<TestEnv>(&site_);
        QVERIFY(base_.isValid());
    }

    // Runs after each test and data row, also when a QVERIFY has returned early, so the next one
    // starts from the folder of env_.
    void cleanup() { UseCacheDir(env_->cacheDir()); }

    void missingDirIsCreatedPrivate() {
        const QString dir = base_.filePath("fresh") + '/';
        UseCacheDir(dir);
        QVERIFY(kivo::CacheDirReady());
        QCOMPARE(kivo::CacheDirTest(), std::string());
        struct stat info {};
        // Without the trailing "/" lstat looks at the entry itself; with it a link would be
        // followed.
        QCOMPARE(::lstat(base_.filePath("fresh").toUtf8().constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        // The mask 07777 takes in the setuid, setgid and sticky bits, so none of them may be set
        // either.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QVERIFY(QFile::exists(dir + ".test"));
    }

    void missingParentIsNotCreated() {
        // Two levels are missing here, and the check does not create the upper one; the system's
        // error text becomes part of the reason.
        UseCacheDir(base_.filePath("absent/child") + '/');
        QVERIFY(!kivo::CacheDirReady());
        QCOMPARE(kivo::CacheDirTest(),
                 std::string("cannot be created (No such file or directory)"));
        QVERIFY(!QFileInfo::exists(base_.filePath("absent")));
    }

    void fileInPlaceOfTheFolder() {
        const QString file = base_.filePath("a-file");
        QVERIFY(WriteBytes(file, "x"));
        UseCacheDir(file + '/');
        QCOMPARE(kivo::CacheDirTest(), std::string("not a folder"));
    }

    void unsafeDirsAreNotUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("world-writable") << "world-writable"
                                        << "writable by others";
        QTest::newRow("symlink to a good directory") << "symlink"
                                                     << "a symbolic link";
        QTest::newRow("owned by another user") << "other owner"
                                               << "not yours";
        // Without a trailing "/" the files are named with TMP as a prefix, so they land in
        // the folder above it, whatever the folder TMP names looks like.
        QTest::newRow("prefix in a world-writable folder") << "prefix"
                                                           << "writable by others";
    }
    void unsafeDirsAreNotUsed() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString real = base_.filePath("real-" + kind.left(5));
        QVERIFY(QDir().mkdir(real));
        // Every row starts from a private 0700 folder, so what is changed next is the one reason
        // to refuse it.
        QVERIFY(
            QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QString dir = real;
        if (kind == "world-writable" || kind == "prefix") {
            QCOMPARE(::chmod(real.toUtf8().constData(), 0777), 0);
        } else if (kind == "symlink") {
            dir = base_.filePath("link-" + kind.left(5));
            QVERIFY(QFile::link(real, dir));
        } else {
            if (::geteuid() != 0)
                QSKIP("changing the owner of a directory needs root");
            // This point is reached as root, uid 0, so 65534 is another owner.
            QCOMPARE(::chown(real.toUtf8().constData(), 65534, 65534), 0);
        }
        if (kind == "prefix")
            dir += "/kivo"; // a private folder of that name is created, but holds no file
        else
            dir += '/';
        UseCacheDir(dir);
        QVERIFY(!kivo::CacheDirReady());
        QCOMPARE(QString::fromStdString(kivo::CacheDirTest()), reason);

        // A page planted there is not served, and the fetched one is not stored there; the
        // fetch says why.
        const std::string address = url("/page.html?planted-" + kind.left(5));
        // cachePath puts the page where a fetch would look for it, which in the prefix row is
        // beside the folder kivo and not inside it.
        QVERIFY(WriteBytes(cachePath(address), "planted"));
        site_.resetCounts();
        auto result = fetch(address);
        QCOMPARE(result.status, 200);
        QVERIFY(result.text != "planted");
        QCOMPARE(QString::fromStdString(result.cache_problem), reason);
        // One request means that the page came from the site; the counts were reset just before
        // the fetch.
        QCOMPARE(site_.totalRequests(), 1);
        QCOMPARE(ReadBytes(cachePath(address)), QByteArray("planted"));

        QVERIFY(WriteBytes(dir + "planted-thumb", "planted"));
        // FetchFile is given the file's name instead of deriving it from the address, so the same
        // rules are checked again for it.
        const kivo::FetchResult file =
            kivo::FetchFile(*source(), "planted-thumb", url("/thumb.png"), false);
        QCOMPARE(QByteArray::fromStdString(file.text),
                 ReadBytes(KIVO_TEST_DIR "/fixtures/site/thumb.png"));
        QCOMPARE(QString::fromStdString(file.cache_problem), reason);
        QCOMPARE(ReadBytes(dir + "planted-thumb"), QByteArray("planted"));
    }

    void linkedCacheFileIsNotFollowed() {
        const QString outside = base_.filePath("outside.txt");
        QVERIFY(WriteBytes(outside, "secret"));
        const std::string address = url("/page.html?linked");
        // The folder is the one env_ set up, with nothing wrong in it, so the link is the one
        // obstacle and the page is still stored.
        QVERIFY(QFile::link(outside, cachePath(address)));
        site_.resetCounts();

        auto result = fetch(address);
        QCOMPARE(result.status, 200);
        QVERIFY(result.text != "secret");
        QCOMPARE(site_.totalRequests(), 1);
        // The link was replaced by the page, the file it pointed to is untouched.
        QVERIFY(!QFileInfo(cachePath(address)).isSymLink());
        QCOMPARE(ReadBytes(cachePath(address)), QByteArray::fromStdString(result.text));
        QCOMPARE(ReadBytes(outside), QByteArray("secret"));
    }

    // What is no regular file in the cache is never read: a FIFO would hold the worker (and
    // then the window's close) until someone wrote to it.
    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link";
        QTest::newRow("directory") << "dir";
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, kind);
        // The link row points to this FIFO, which lies outside the cache folder.
        const QString fifo = base_.filePath("fifo-" + kind);
        QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
        const std::string address = url("/page.html?special-" + kind);
        const QString page = cachePath(address);
        const QString thumb = env_->cacheDir() + "thumb-" + kind;
        for (const QString& path : {page, thumb}) {
            if (kind == "fifo")
                QCOMPARE(::mkfifo(path.toUtf8().constData(), 0600), 0);
            else if (kind == "link")
                QVERIFY(QFile::link(fifo, path));
            else
                QVERIFY(QDir().mkdir(path));
        }
        site_.resetCounts();

        // The fetches run in a thread of their own, since a plain open() of a FIFO without a
        // writer would block the test for good.
        auto fetches = std::async(std::launch::async, [&] {
            kivo::FetchResult file = kivo::FetchFile(*source(), ("thumb-" + kind).toStdString(),
                                                     url("/thumb.png"), false);
            return std::make_pair(fetch(address), std::move(file.text));
        });
        // done is taken before the loop below frees a stuck reader, since after it the fetches
        // have ended either way.
        const bool done = fetches.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Opening the other end frees a reader stuck in open(), so the test can end.
        while (fetches.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            // O_NONBLOCK makes the open fail at once when no reader waits, and close(-1) then just
            // returns an error. The loop must finish before QVERIFY2 can return, because the
            // destructor of this future waits for the thread.
            for (const QString& path : {page, thumb, fifo})
                ::close(::open(path.toUtf8().constData(), O_WRONLY | O_NONBLOCK));
        }
        QVERIFY2(done, "a fetch waited on a FIFO");
        const auto [result, buffer] = fetches.get();
        QCOMPARE(result.status, 200);
        QCOMPARE(QByteArray::fromStdString(result.text),
                 ReadBytes(KIVO_TEST_DIR "/fixtures/site/page.html"));
        QCOMPARE(QByteArray::fromStdString(buffer),
                 ReadBytes(KIVO_TEST_DIR "/fixtures/site/thumb.png"));
        // One request for the page and one for the thumb: neither came from the cache.
        QCOMPARE(site_.totalRequests(), 2);
    }

    void linkedTestFileIsNotFollowed() {
        const QString dir = base_.filePath("test-link") + '/';
        QVERIFY(QDir().mkdir(dir));
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString outside = base_.filePath("keep.txt");
        QVERIFY(WriteBytes(outside, "keep me"));
        // The check leaves a file of this name in the folder, as missingDirIsCreatedPrivate shows;
        // writing it through the link would change keep.txt.
        QVERIFY(QFile::link(outside, dir + ".test"));
        UseCacheDir(dir);
        QVERIFY(!kivo::CacheDirReady());
        QCOMPARE(ReadBytes(outside), QByteArray("keep me"));
    }
};

QTEST_GUILESS_MAIN(TestCacheDir)
#include "test_cache_dir.moc"
