// State files edited or damaged by hand, and files chosen by mistake, read through the real
// windows of the program.

#include "app/app_windows.h"
#include "gui/buttontablist.h"
#include "model/custom_playlist.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/list_rows.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace kivo;

namespace {

QByteArray WithCrLf(QByteArray lf) {
    return lf.replace("\n", "\r\n");
}

QByteArray WithCr(QByteArray lf) {
    return lf.replace("\n", "\r");
}

// What a file reads as: without a byte-order mark, every line end a line feed.
QByteArray WithLf(QByteArray data) {
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return data.replace("\r\n", "\n").replace('\r', '\n');
}

// Bytes no state file could be read from, the same in every run.
QByteArray Junk(int size) {
    QByteArray bytes;
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += char(x & 0xFF);
    }
    return bytes;
}

// n page-list entries, listings and videos in turn, each of its own.
QByteArray Entries(const QByteArray& name, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const QByteArray id = QByteArray::number(i);
        out += i % 2 ? "1\n" + name + " " + id + "\nv" + id + "\n"
                     : "0\n" + name + " " + id + "\nhttps://old.test/results?q=" + id + "\n";
    }
    return out;
}

// A window's list; History's without the load times it puts first.
QStringList Rows(QWidget* window) {
    auto* list = window->findChild<QListWidget*>("ListBox1");
    return list ? test::RowsWithoutTimes(list) : QStringList();
}

// Writes past four bytes fail while it lives, as on a full disk: the failure shows only
// when the written data leaves the file's buffer.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        tiny.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

} // namespace

class TestStateFiles : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    SettingsValues settings;
    std::unique_ptr<test::FakeDialogs> dialogs;
    std::unique_ptr<AppWindows> app;

    void writeState(const char* name, const QByteArray& data) {
        QVERIFY(test::WriteBytes(ConfigDir() + name, data));
    }

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        settings = SettingsStore::instance().get();
        site.setBody("/results?q=fox", "<html><head><title>Fox - YouTube</title></head>"
                                       "<body><ol class=\"item-section\"></ol></body></html>");
    }

    void init() {
        QDir(ConfigDir()).removeRecursively();
        QVERIFY(EnsureConfigDir());
        QVERIFY(WriteFileAtomically(ConfigDir() + "config", FormatConfig(settings)));
        dialogs = std::make_unique<test::FakeDialogs>();
    }

    void cleanup() {
        app.reset();
        dialogs.reset();
        custom_playlist() = CustomPlaylist();
        SettingsStore::instance().set(settings);
    }

    // The side windows come after the main window's first paint. Closed before that, the
    // program still saves the custom playlist it had, not an empty one.
    void closedBeforeTheSideWindowsKeepsThePlaylist() {
        const QByteArray playlist = "; KIVO playlist\nClip\nvid1\n";
        writeState("playlist", playlist);
        app = std::make_unique<AppWindows>([] {});
        QVERIFY(!app->SideWindowsMade());
        QVERIFY(app->form1.close());
        QCOMPARE(test::ReadBytes(ConfigDir() + "playlist"), playlist);
        QCOMPARE(dialogs->messages, QStringList{});
    }

    // A file saved by an editor with CR LF line ends reads as the same file with LF ends.
    void crLfFilesReadLikeTheirLfForm() {
        const std::string listing = SiteOrigin() + "/results?q=red+fox";
        const QByteArray address = QByteArray::fromStdString(listing);
        const QByteArray tmp = QByteArray::fromStdString(settings.tmp);
        writeState("session", WithCrLf("0\n0\n" + address + "\n1\nvid1&list=PL1\n"));
        writeState("history", WithCrLf("0\nFoxes\n" + address + "\n1\nClip\nvid1\n"));
        writeState("bookmarks", WithCrLf("0\nFoxes\n" + address + "\n"));
        writeState("playlist", WithCrLf("; KIVO playlist\nClip\nvid1\n"));
        writeState("config", WithCrLf(tmp + "\n/bin/true {URL}\ny\ne\n0\n"));

        app = std::make_unique<AppWindows>([] {});
        app->form1.show();

        QCOMPARE(dialogs->messages, QStringList{});
        QVERIFY(!(app->form1.windowState() & Qt::WindowMaximized));
        const auto& records = app->form1.model().tabs();
        QCOMPARE(records.size(), std::size_t(2));
        QVERIFY(!records[0].is_video);
        QCOMPARE(records[0].list_url, listing);
        QCOMPARE(records[0].search_text, std::string("red fox"));
        QVERIFY(records[1].is_video);
        QCOMPARE(records[1].video_code, std::string("vid1&list=PL1"));

        QCOMPARE(Rows(&app->form10()), (QStringList{"[V] Clip", "[S] Foxes"}));
        QCOMPARE(Rows(&app->form4()), QStringList{"[S] Foxes"});
        QCOMPARE(Rows(&app->form9()), QStringList{"Clip"});
        QCOMPARE(custom_playlist().at(0).code, std::string("vid1"));

        const SettingsValues loaded = SettingsStore::instance().get();
        QCOMPARE(loaded.tmp, settings.tmp);
        QCOMPARE(loaded.cmd, std::string("/bin/true {URL}"));
        QVERIFY(!loaded.use_ext_downloader);

        // Saved again, the files have plain LF line ends.
        QVERIFY(app->form1.close());
        QCOMPARE(test::ReadBytes(ConfigDir() + "session"),
                 "0\n0\n" + address + "\n1\nvid1&list=PL1\n");
        QCOMPARE(test::ReadBytes(ConfigDir() + "playlist"),
                 QByteArray("; KIVO playlist\nClip\nvid1\n"));
    }

    // A state file is either read whole, and then saved again with all it held, or it is kept:
    // moved aside, byte for byte, before anything is written over it, the user told where at
    // the start, and nothing said after that.
    void damagedFilesAreKeptOrReadWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: a folder in the file's place
        QTest::addColumn<bool>("kept");
        const QByteArray tmp = QByteArray::fromStdString(settings.tmp);
        QByteArray playlist = "; KIVO playlist\n";
        for (int i = 0; i < 25; ++i)
            playlist += "Entry " + QByteArray::number(i) + "\ncode" + QByteArray::number(i) + "\n";
        // Restored tabs load from the local site only.
        const QByteArray origin = QByteArray::fromStdString(SiteOrigin());
        const QByteArray session =
            "0\n0\n" + origin + "/results?q=a\n1\nvid1&list=PL1\n0\n" + origin + "/x\n";

        QTest::newRow("playlist, CR-only line ends") << "playlist" << WithCr(playlist) << false;
        QTest::newRow("playlist, byte-order mark") << "playlist"
                                                   << "\xEF\xBB\xBF" + playlist << false;
        QTest::newRow("playlist, nothing in it") << "playlist" << QByteArray("") << false;
        QTest::newRow("playlist, random bytes") << "playlist" << Junk(600) << true;
        QTest::newRow("playlist, a title without its code")
            << "playlist" << playlist + "Lonely title\n"
            << true;
        QTest::newRow("history, CR-only line ends")
            << "history" << WithCr(Entries("Seen", 50)) << false;
        QTest::newRow("history, a kind line that is no kind")
            << "history" << Entries("Seen", 4).replace("1\nSeen 1", "V\nSeen 1") << true;
        QTest::newRow("history, last entry cut short")
            << "history" << Entries("Seen", 4) + "1\nCut" << true;
        QTest::newRow("history, a folder in its place") << "history" << QByteArray() << true;
        QTest::newRow("session, CR-only line ends") << "session" << WithCr(session) << false;
        QTest::newRow("session, random bytes") << "session" << Junk(300) << true;
        QTest::newRow("session, kind line without its address") << "session" << session + "1\n"
                                                                << true;
        QTest::newRow("bookmarks, byte-order mark and CR LF")
            << "bookmarks"
            << "\xEF\xBB\xBF" + WithCrLf(Entries("Marked", 6)) << false;
        QTest::newRow("bookmarks, random bytes") << "bookmarks" << Junk(500) << true;
        // Settings OK accepts, so Prefs saves them.
        QTest::newRow("config, six lines")
            << "config" << tmp + "\n/bin/true {URL}\ny {URL}\ne\n0\nsixth\n"
            << true;
        QTest::newRow("config, switch neither 0 nor 1")
            << "config" << tmp + "\n/bin/true {URL}\ny {URL}\n/bin/e {TARGET} {URL}\non\n"
            << true;
    }
    void damagedFilesAreKeptOrReadWhole() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        const QString path = ConfigDir() + name;
        if (content.isNull())
            QVERIFY(QDir().mkpath(path + "/inside"));
        else
            writeState(name.toUtf8().constData(), content);

        // Start, load a page, bookmark it, press OK in Prefs and close: every file is written.
        app = std::make_unique<AppWindows>([] {});
        app->form1.show();
        QTRY_VERIFY(app->SideWindowsMade()); // after the first paint: the start is reported
        const QStringList atStart = dialogs->messages;
        const int t = app->form1.model().NewTab(true, true);
        app->form1.model().StartSearchLoad(SearchURL("fox"), t);
        QVERIFY(QTest::qWaitFor([&] { return app->form1.model().tab(t).done; }, 10000));
        QVERIFY(!app->form1.model().tab(t).failed);
        app->form4().AddBookmark(app->form1.model().tab(t));
        app->form3().show();
        QTest::mouseClick(app->form3().Button1, Qt::LeftButton); // OK saves the settings
        QVERIFY(!app->form3().isVisible());
        QVERIFY(app->form1.close());
        app->form10().FlushHistory();

        const QStringList aside =
            QDir(ConfigDir()).entryList({name + ".unreadable-*"}, QDir::AllEntries | QDir::Hidden);
        const QStringList told = dialogs->messages.filter(path + ";");
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(dialogs->messages, atStart);
        if (!kept) {
            QCOMPARE(aside, QStringList{});
            QCOMPARE(told, QStringList{});
            // Nothing was lost: what was read is saved again, now with plain line ends.
            const QByteArray saved = test::ReadBytes(path);
            QVERIFY2(saved.startsWith(WithLf(content)), saved.left(200).constData());
            return;
        }
        QCOMPARE(aside.size(), 1);
        const QString keptAs = ConfigDir() + aside.first();
        QCOMPARE(told,
                 QStringList{(content.isNull() ? "Could not open " : "Could not read all of ") +
                             path + "; it will be kept as " + keptAs +
                             " before that file is written again."});
        if (content.isNull())
            QVERIFY(QFileInfo::exists(keptAs + "/inside"));
        else
            QCOMPARE(test::ReadBytes(keptAs), content);
    }

    // Every state file that did not read whole is named in one message at the start, with
    // where it is kept; the close then shows nothing, and keeps each file it writes exactly
    // there.
    void closingWithUnreadableFilesShowsNoBox() {
        // In the order the message names them; the session file cannot be opened at all.
        const QStringList names{"config",    "session", "session-extra",
                                "bookmarks", "history", "playlist"};
        const QByteArray junk = Junk(200);
        const QByteArray config =
            QByteArray::fromStdString(settings.tmp) + "\n/bin/true {URL}\ny\ne\non\n";
        writeState("config", config);
        for (const char* name : {"bookmarks", "history", "playlist", "session-extra"})
            writeState(name, junk);
        QVERIFY(QDir().mkpath(ConfigDir() + "session"));
        app = std::make_unique<AppWindows>([] {});
        app->form1.show();
        QTRY_VERIFY(app->SideWindowsMade());
        QCOMPARE(dialogs->messages.size(), 1);
        const QStringList lines = dialogs->messages.first().split('\n');
        QCOMPARE(lines.size(), names.size());
        QStringList keptAs;
        for (int i = 0; i < names.size(); ++i) {
            const QString path = ConfigDir() + names[i];
            const QRegularExpressionMatch match =
                QRegularExpression("^Could not (open|read all of) (.*); it will be kept as (.*) "
                                   "before that file is written again\\.$")
                    .match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(match.captured(1), QString(names[i] == "session" ? "open" : "read all of"));
            QCOMPARE(match.captured(2), path);
            QVERIFY(match.captured(3).startsWith(path + ".unreadable-"));
            keptAs << match.captured(3);
        }

        int closed = 0;
        app->form1.hooks.Closed = [&closed] { ++closed; };
        QTest::failOnWarning(QRegularExpression("^Cannot save"));
        QVERIFY(app->form1.close());
        QCOMPARE(closed, 1);
        QCOMPARE(dialogs->messages.size(), 1);
        // What the close writes (the session files and the playlist) was kept as first said.
        QVERIFY(QFileInfo(keptAs[1]).isDir());
        QCOMPARE(test::ReadBytes(keptAs[2]), junk);
        QCOMPARE(test::ReadBytes(keptAs[5]), junk);
        for (const char* name : {"session", "session-extra", "playlist"})
            QVERIFY(QFileInfo(ConfigDir() + name).isFile());
        // The others wait, untouched, for their first save.
        for (int i : {0, 3, 4}) {
            QVERIFY(!QFileInfo::exists(keptAs[i]));
            QCOMPARE(test::ReadBytes(ConfigDir() + names[i]), i == 0 ? config : junk);
        }
    }

    // Every state file saved on a full disk reports it and keeps its old content whole.
    void fullDiskKeepsEveryFile() {
        const QByteArray history = "0\nOld listing\nhttps://old/results?q=x\n";
        const QByteArray bookmarks = "1\nFirst\nvid1\n0\nSecond\nhttps://old/results?q=y\n";
        const QByteArray session = "0\n1\noldvid\n";
        const QByteArray playlist = "; KIVO playlist\nOld entry\noldcode\n";
        const QByteArray config = test::ReadBytes(ConfigDir() + "config");
        writeState("history", history);
        writeState("bookmarks", bookmarks);
        writeState("session", session);
        writeState("playlist", playlist);
        app = std::make_unique<AppWindows>([] {});
        auto* bookmarkList = app->form4().findChild<QListWidget*>("ListBox1");
        bookmarkList->setCurrentRow(0);
        bookmarkList->item(0)->setSelected(true);
        app->form1.model().NewTab(false, true); // a blank tab: five bytes of session
        {
            FullDisk full;
            app->form10().AddGlobalHistory("New page", "newvid", true);
            app->form10().FlushHistory(); // written on a thread of its own
            QTest::mouseClick(app->form4().findChild<QPushButton*>("Button3"), Qt::LeftButton);
            app->form3().show();
            QTest::mouseClick(app->form3().Button1, Qt::LeftButton);  // "OK"
            QVERIFY(app->form3().Label4->isVisibleTo(&app->form3())); // "Cannot save config!"
            // The close says it on stderr only.
            QTest::ignoreMessage(QtWarningMsg, "Cannot save session.");
            QTest::ignoreMessage(QtWarningMsg, "Cannot save playlist.");
            app->form1.FormClose();
        }
        app->form3().hide();

        QCOMPARE(dialogs->messages,
                 (QStringList{"Cannot save history.", "Could not save bookmarks."}));
        QCOMPARE(test::ReadBytes(ConfigDir() + "history"), history);
        QCOMPARE(test::ReadBytes(ConfigDir() + "bookmarks"), bookmarks);
        QCOMPARE(test::ReadBytes(ConfigDir() + "session"), session);
        QCOMPARE(test::ReadBytes(ConfigDir() + "playlist"), playlist);
        QCOMPARE(test::ReadBytes(ConfigDir() + "config"), config);
        // What could not be saved is still there to be saved later.
        QCOMPARE(Rows(&app->form4()), (QStringList{"[S] Second", "[V] First"}));
        QCOMPARE(Rows(&app->form10()).first(), QString("[V] New page"));
    }

    // Load looks at the header first: a big or endless file chosen by mistake is refused at
    // once and the list stays as it was.
    void loadRefusesWhatIsNoPlaylist_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content"); // written to path when not empty
        QTest::newRow("device that never ends") << QString("/dev/zero") << QByteArray();
        QTest::newRow("binary junk with NUL bytes")
            << QString("junk.bin") << QByteArray(8 << 20, '\0').append("; KIVO playlist\n");
        QTest::newRow("header after a NUL")
            << QString("nul.kpl") << QByteArray("\0; KIVO playlist\nT\nc\n", 21);
        QTest::newRow("header with a trailing blank")
            << QString("blank.kpl") << QByteArray("; KIVO playlist \nT\nc\n");
    }
    void loadRefusesWhatIsNoPlaylist() {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        if (!content.isEmpty()) {
            path = dir.filePath(path);
            QVERIFY(test::WriteBytes(path, content));
        }
        writeState("playlist", "; KIVO playlist\nKept\nkeep\n");
        app = std::make_unique<AppWindows>([] {});
        QCOMPARE(Rows(&app->form9()), QStringList{"Kept"});
        dialogs->openAnswer = path;

        QTest::mouseClick(app->form9().findChild<QPushButton*>("Button7"), Qt::LeftButton);

        QCOMPARE(dialogs->messages, QStringList{"Not a KIVO playlist."});
        QCOMPARE(Rows(&app->form9()), QStringList{"Kept"});
        QCOMPARE(custom_playlist().size(), 1);
    }

    // A large playlist still loads whole once its header is right.
    void loadReadsBigPlaylist() {
        QTemporaryDir dir;
        QByteArray data = "; KIVO playlist\r\n";
        for (int i = 0; i < 20000; ++i)
            data += "Title " + QByteArray::number(i) + "\r\ncode" + QByteArray::number(i) + "\r\n";
        const QString path = dir.filePath("big.kpl");
        QVERIFY(test::WriteBytes(path, data));
        app = std::make_unique<AppWindows>([] {});
        dialogs->openAnswer = path;

        QTest::mouseClick(app->form9().findChild<QPushButton*>("Button7"), Qt::LeftButton);

        QCOMPARE(dialogs->messages, QStringList{});
        QCOMPARE(custom_playlist().size(), 20000);
        QCOMPARE(custom_playlist().at(19999).code, std::string("code19999"));
        QCOMPARE(Rows(&app->form9()).last(), QString("Title 19999"));
    }
};

QTEST_MAIN(TestStateFiles)
#include "test_state_files.moc"
