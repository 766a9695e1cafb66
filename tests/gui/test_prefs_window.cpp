#include "gui/prefs_window.h"
#include "model/settings.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

namespace {

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(data) == data.size());
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ConfigPath() {
    return ConfigDir() + "config";
}

// Names the windows in the order they were raised.
class RaiseLog : public QObject {
public:
    QStringList raised;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange)
            raised << watched->objectName();
        return false;
    }
};

} // namespace

class TestPrefsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        QVERIFY(EnsureConfigDir());
        QVERIFY(ConfigDir().startsWith(home_.path()));
    }
    void init() {
        QFile::remove(ConfigPath());
        SettingsStore::instance().set(SettingsValues{});
    }

    void load_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("tmp");
        QTest::addColumn<QString>("ydl");
        QTest::addColumn<QString>("edl");
        QTest::addColumn<bool>("uedl");
        // A file without a YDL line gets the downloader installed here.
        const QString ydl = QString::fromStdString(DefaultDownloaderCommand(ProgramOnPath));
        const QString edl = "/usr/bin/wget -O {TARGET} {URL}";
        QTest::newRow("no file") << false << QByteArray() << "/tmp/kivo/" << ydl << edl << false;
        QTest::newRow("three lines") << true << QByteArray("/c\np {URL}\ny\n") << "/c"
                                     << "y" << edl << false;
        QTest::newRow("fifth 0") << true << QByteArray("/c/\np\ny\ne\n0\n") << "/c/"
                                 << "y"
                                 << "e" << false;
        QTest::newRow("fifth 1") << true << QByteArray("/c/\np\ny\ne\n1\n") << "/c/"
                                 << "y"
                                 << "e" << true;
        QTest::newRow("fifth x") << true << QByteArray("/c/\np\ny\ne\nx\n") << "/c/"
                                 << "y"
                                 << "e" << true;
        QTest::newRow("fifth empty") << true << QByteArray("/c/\np\ny\ne\n\n") << "/c/"
                                     << "y"
                                     << "e" << true;
        QTest::newRow("values as they stand")
            << true << QByteArray(" /c \np\n\ne\n0\nmore\n") << " /c " << ydl << "e" << false;
    }
    void load() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, tmp);
        QFETCH(QString, ydl);
        QFETCH(QString, edl);
        QFETCH(bool, uedl);
        if (exists)
            WriteFile(ConfigPath(), content);
        // Values of an earlier window must not leak into this one.
        SettingsStore::instance().setUseExtDownloader(!uedl);
        SettingsStore::instance().setTmp("stale");

        TForm3 w;
        QCOMPARE(w.TMP->text(), tmp);
        QCOMPARE(w.YDL->text(), ydl);
        QCOMPARE(w.EDL->text(), edl);
        QCOMPARE(w.UEDL->isChecked(), uedl);
        SettingsValues v = SettingsStore::instance().get();
        QCOMPARE(QString::fromStdString(v.tmp), tmp);
        QCOMPARE(QString::fromStdString(v.edl), edl);
        QCOMPARE(v.use_ext_downloader, uedl);
    }

    void layout() {
        TForm3 w;
        QCOMPARE(w.objectName(), QString("Form3"));
        QCOMPARE(w.windowTitle(), QString("Prefs"));
        QCOMPARE(w.size(), QSize(377, 282));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.CMD->geometry().topLeft(), QPoint(48, 41));
        QCOMPARE(w.Button1->text(), QString("OK"));
        QCOMPARE(w.Button2->text(), QString("Empty cache"));
        QCOMPARE(w.UEDL->text(), QString("Use ext. downloader"));
        // The suggestions switch says what it sends, inside the window.
        QVERIFY(w.Suggest->isChecked());
        QVERIFY(w.Label13->text().contains("to the site"));
        for (QWidget* x : {static_cast<QWidget*>(w.Suggest), static_cast<QWidget*>(w.Label13)})
            QVERIFY(w.rect().contains(x->geometry()));
        for (QLabel* l : {w.Label4, w.Label5, w.Label6, w.Label7})
            QVERIFY(l->isHidden());
        // Failures are said in red, successes in the window's own colour.
        for (QLabel* l : {w.Label4, w.Label5, w.Label11})
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::red));
        for (QLabel* l : {w.Label6, w.Label7})
            QVERIFY(l->palette().color(QPalette::WindowText) != QColor(Qt::red));
    }

    void editsReachStoreAtOnce() {
        TForm3 w;
        w.UEDL->setChecked(true);
        QVERIFY(SettingsStore::instance().useExtDownloader());
        w.UEDL->setChecked(false);
        QVERIFY(!SettingsStore::instance().useExtDownloader());
        w.Suggest->setChecked(false);
        QVERIFY(!SettingsStore::instance().suggestions());
        w.Suggest->setChecked(true);
        QVERIFY(SettingsStore::instance().suggestions());
        QTest::keyClicks(w.CMD, "x");
        QCOMPARE(SettingsStore::instance().cmd(),
                 std::string("/usr/bin/mpv --ytdl-format={FORMAT} {URL}x"));
        w.TMP->setText("/elsewhere/");
        QCOMPARE(SettingsStore::instance().tmp(), std::string("/elsewhere/"));
        // Nothing was saved by editing.
        QVERIFY(!QFile::exists(ConfigPath()));
    }

    // Quality and sound only reach the store as they are chosen, are saved with the other
    // settings, and a fresh window shows them from the file.
    void qualityAndSoundOnlyRoundTrip() {
        {
            TForm3 w;
            QCOMPARE(w.QUALITY->currentText(), QString("best"));
            w.QUALITY->setCurrentText("1440");
            w.SOUND->setChecked(true);
            QCOMPARE(SettingsStore::instance().quality(), 1440);
            QVERIFY(SettingsStore::instance().soundOnly());
            QVERIFY(w.Save());
        }
        // Quality, sound only, then the suggestions switch.
        QVERIFY(ReadFile(ConfigPath()).endsWith("\n1440\n1\n1\n"));
        SettingsStore::instance().setQuality(0);
        SettingsStore::instance().setSoundOnly(false);
        TForm3 fresh;
        QCOMPARE(fresh.QUALITY->currentText(), QString("1440"));
        QVERIFY(fresh.SOUND->isChecked());
    }

    void saveAppendsSlashAndWritesEveryLine() {
        QTemporaryDir cache;
        TForm3 w;
        const QString dir = cache.filePath("c");
        w.TMP->setText(dir);
        w.YDL->setText("dl\n{URL}"); // a pasted line break must not shift later fields
        w.UEDL->setChecked(true);
        w.Suggest->setChecked(false);
        w.Button1Click();
        QCOMPARE(w.TMP->text(), dir + "/");
        QCOMPARE(SettingsStore::instance().tmp(), (dir + "/").toStdString());
        QCOMPARE(ReadFile(ConfigPath()),
                 (dir + "/\n/usr/bin/mpv --ytdl-format={FORMAT} {URL}\ndl%0A{URL}\n"
                        "/usr/bin/wget -O {TARGET} {URL}\n1\nbest\n0\n0\n")
                     .toUtf8());
        // A window made after reading the file shows the switch as saved.
        SettingsStore::instance().setSuggestions(true);
        TForm3 again;
        QVERIFY(!again.Suggest->isChecked());
        QVERIFY(!SettingsStore::instance().suggestions());
        QVERIFY(!w.Label6->isHidden());
        QVERIFY(!w.Label7->isHidden());
        QVERIFY(w.Label4->isHidden());
        QVERIFY(w.Label5->isHidden());
        QVERIFY(QFile::exists(dir + "/.test"));
    }

    void unwritableCacheRefusesClose() {
        QTemporaryDir cache;
        QWidget main;
        TForm3 w;
        w.SetWindows(&main, {});
        w.TMP->setText(cache.filePath("missing/cache/"));
        w.show();
        QVERIFY(main.isHidden());
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QVERIFY(!w.Label6->isHidden());
        QVERIFY(!w.Label5->isHidden());
        QVERIFY(w.Label7->isHidden());
        QCOMPARE(w.Label11->toolTip(), "The cache folder " + cache.filePath("missing/cache/") +
                                           " is refused: cannot be created (No such file or "
                                           "directory).");
        QVERIFY(!w.Label11->isHidden());
        // The window grows by the line that says so.
        QVERIFY(w.height() > 282);
        QVERIFY(w.rect().contains(w.Label11->geometry()));
        QVERIFY(QFile::exists(ConfigPath()));
        QVERIFY(main.isHidden());

        w.TMP->setText(cache.filePath("cache"));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(main.isVisible());
        QVERIFY(w.Label11->isHidden());
        QCOMPARE(w.size(), QSize(377, 282));
    }

    void unwritableConfigRefusesClose() {
        TForm3 w;
        QTemporaryDir cache;
        w.TMP->setText(cache.path() + "/");
        // A file where the configuration directory should be.
        QVERIFY(QDir(ConfigDir()).removeRecursively());
        WriteFile(home_.filePath(".kivo"), "x");
        w.show();
        const bool closed = w.close();
        const bool label4 = !w.Label4->isHidden();
        const bool label6 = !w.Label6->isHidden();
        const bool cache_tested = !w.Label5->isHidden() || !w.Label7->isHidden();
        QFile::remove(home_.filePath(".kivo"));
        QVERIFY(EnsureConfigDir());
        QVERIFY(!closed);
        QVERIFY(label4);
        QVERIFY(!label6);
        QVERIFY(!cache_tested);
        QVERIFY(w.close());
    }

    void openHidesWindowsAndCloseRestoresThem() {
        QTemporaryDir cache;
        QWidget main;
        std::array<QWidget, 6> others;
        main.show();
        others[1].show();
        others[3].show();
        TForm3 w;
        w.TMP->setText(cache.path() + "/");
        w.SetWindows(&main, {&others[0], &others[1], &others[2], &others[3], &others[4], nullptr});
        w.show();
        QVERIFY(main.isHidden());
        for (auto& o : others)
            QVERIFY(o.isHidden());
        QVERIFY(w.close());
        QVERIFY(main.isVisible());
        QVERIFY(others[1].isVisible());
        QVERIFY(others[3].isVisible());
        QVERIFY(others[0].isHidden());
        QVERIFY(others[2].isHidden());
        QVERIFY(others[4].isHidden());
        QVERIFY(others[5].isHidden());
    }

    void closeBringsRestoredWindowsAboveTheMainWindow() {
        QTemporaryDir cache;
        QWidget main;
        std::array<QWidget, 6> others;
        main.setObjectName("main");
        others[1].setObjectName("list");
        others[3].setObjectName("playlist");
        main.show();
        others[1].show();
        others[3].show();
        TForm3 w;
        w.TMP->setText(cache.path() + "/");
        w.SetWindows(&main, {&others[0], &others[1], &others[2], &others[3], &others[4], nullptr});
        w.show();

        // Every raise of a window is a change of its stacking order.
        RaiseLog log;
        main.installEventFilter(&log);
        for (auto& o : others)
            o.installEventFilter(&log);
        QVERIFY(w.close());
        // The main window comes to the front first, so the windows shown after it are not
        // left behind it.
        QCOMPARE(log.raised, (QStringList{"main", "list", "playlist"}));
    }

    void openShowsCacheSize() {
        QTemporaryDir cache;
        WriteFile(cache.filePath("page"), QByteArray(1536, 'p'));
        QVERIFY(QDir(cache.path()).mkdir("sub"));
        WriteFile(cache.filePath("sub/x"), QByteArray(4096, 'x'));
        TForm3 w;
        w.TMP->setText(cache.path() + "/");
        w.show();
        QCOMPARE(w.Label9->text(), QString("1.5 KiB"));
        w.close();
    }

    void emptyCacheDeletesOnlyFiles() {
        test::FakeDialogs dialogs;
        QTemporaryDir cache;
        WriteFile(cache.filePath("page"), "p");
        WriteFile(cache.filePath(".hidden"), "h");
        QVERIFY(QDir(cache.path()).mkdir("sub"));
        WriteFile(cache.filePath("sub/x"), "x");
        TForm3 w;
        w.TMP->setText(cache.path() + "/");
        w.show();
        w.Button2Click();
        QCOMPARE(dialogs.messages, QStringList{"Cache emptied."});
        QCOMPARE(w.Label9->text(), QString("0 B"));
        QVERIFY(!w.Label7->isHidden());
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QVERIFY(QFile::exists(cache.filePath("sub/x")));
        w.close();
    }

    void emptyCacheWithUnusableDirDeletesNothing() {
        test::FakeDialogs dialogs;
        QTemporaryDir cache;
        WriteFile(cache.filePath("page"), "p");
        // Writable by everyone: not a directory the cache may use.
        QVERIFY(QFile::setPermissions(cache.path(), QFileDevice::Permissions(0x7777)));
        TForm3 w;
        w.TMP->setText(cache.path() + "/");
        w.Button2Click();
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!w.Label5->isHidden());
        QVERIFY(w.Label7->isHidden());
        // Under the fixed words: why.
        QVERIFY(w.Label11->text().endsWith("\nis refused: writable by others."));
        QCOMPARE(w.Label11->toolTip(),
                 "The cache folder " + cache.path() + "/ is refused: writable by others.");
        QVERIFY(QFile::exists(cache.filePath("page")));

        // Fixed: the reason goes.
        QVERIFY(QFile::setPermissions(cache.path(), QFileDevice::Permissions(0x7700)));
        w.Button2Click();
        QVERIFY(w.Label5->isHidden());
        QVERIFY(w.Label11->isHidden());
        QVERIFY(!w.Label7->isHidden());
    }

    // What each setting is for, with the placeholders it takes.
    void fieldsExplainThemselves_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("TMP") << "TMP" << QStringList{"Cache folder", "not writable by others"};
        QTest::newRow("CMD") << "CMD" << QStringList{"Player", "{URL}"};
        QTest::newRow("YDL") << "YDL" << QStringList{"downloader", "{URL}", "{TARGET}"};
        QTest::newRow("EDL") << "EDL"
                             << QStringList{"Page downloader", "Use ext. downloader", "{URL}",
                                            "{TARGET}"};
        QTest::newRow("UEDL") << "UEDL" << QStringList{"EDL"};
    }
    void fieldsExplainThemselves() {
        QFETCH(QString, field);
        QFETCH(QStringList, words);
        TForm3 w;
        auto* control = w.findChild<QWidget*>(field);
        QVERIFY(control);
        for (const QString& word : words)
            QVERIFY2(control->toolTip().contains(word), qPrintable(control->toolTip()));
    }

private:
    QTemporaryDir home_;
};

QTEST_MAIN(TestPrefsWindow)
#include "test_prefs_window.moc"
