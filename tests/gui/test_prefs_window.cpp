/*
 * Drives TForm3, the settings window, with a real configuration file in a temporary home folder. A
 * setting can be in three places: the window's fields, the shared SettingsStore and the file. The
 * tests edit fields, leave by OK, Cancel, Escape or the close box, then compare store and file,
 * which an edit may reach only through a save that passes its checks. TForm3 made without an
 * argument reads the file into the store first, while ConfigRead::Done keeps the store as the test
 * set it. HOME has to be redirected before the configuration folder is first used.
 */
#include "gui/escape_closes.h"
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

// A failed QVERIFY normally returns from this helper only: the failure is recorded, but the
// calling test goes on. The file is closed, and its data written out, when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(data) == data.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare the
// result with content that is not empty.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Worked out on each call and not kept in a constant, because ConfigDir follows HOME, which is set
// only in initTestCase, after static objects have been built.
QString ConfigPath() {
    return ConfigDir() + "config";
}

// Settings that pass every check, their cache folder dir.
SettingsValues Usable(const QTemporaryDir& dir) {
    // The members not set here keep their defaults, among them quality best, external downloader
    // off and suggestions on. closingWithoutOkDropsEdits relies on these three when it looks at
    // the reopened window.
    SettingsValues v;
    v.tmp = (dir.path() + "/").toStdString();
    v.cmd = "/usr/bin/mpv {URL}";
    v.ydl = "/usr/bin/yt-dlp -o {TARGET} {URL}";
    v.edl = "/usr/bin/wget -O {TARGET} {URL}";
    return v;
}

} // namespace

class TestPrefsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        QVERIFY(EnsureConfigDir());
        // A failure here stops the whole run. That matters because init deletes the config file,
        // which must not be the one in the user's real home.
        QVERIFY(ConfigDir().startsWith(home_.path()));
    }
    // Runs before every test and every data row. The store is a single shared object and the
    // config path is the same for all tests, so without this a saved value would show up in the
    // next test.
    void init() {
        QFile::remove(ConfigPath());
        SettingsStore::instance().set(SettingsValues{});
    }

    // The file has one setting a line in a fixed order: cache folder, player, YDL, EDL, then the
    // external downloader switch. Lines missing at the end leave their settings at the defaults.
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
        // Reading adds no slash to the folder: /c stays /c, and would get its slash only on a
        // save.
        QTest::newRow("three lines") << true << QByteArray("/c\np {URL}\ny\n") << "/c"
                                     << "y" << edl << false;
        // Of the fifth lines tried here only 0 turns the switch off: 1, x and an empty line all
        // turn it on. A file that ends before the fifth line leaves it off.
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
        // The spaces around /c are kept, the empty third line falls back to the default
        // downloader, and a sixth line that is no quality does not disturb the settings before it.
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
        // Both stale values differ from what the row expects, so a setting that the window failed
        // to read would be noticed.
        SettingsStore::instance().setTmp("stale");

        // Made without ConfigRead::Done, the window reads the file into the store as well as into
        // its fields, so both are compared with the row.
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
        QCOMPARE(w.width(), 377);
        // Equal limits keep the user from resizing the window. The window still changes its own
        // size when it has a message to show.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.CMD->geometry().topLeft(), QPoint(48, 41));
        QCOMPARE(w.Button1->text(), QString("OK"));
        QCOMPARE(w.Button2->text(), QString("Empty cache"));
        QCOMPARE(w.Button3->text(), QString("Cancel"));
        QCOMPARE(w.Button3->objectName(), QString("Button3"));
        QCOMPARE(w.UEDL->text(), QString("Use ext. downloader"));
        // The suggestions switch says what it sends, inside the window.
        QVERIFY(w.Suggest->isChecked());
        QVERIFY(w.Label13->text().contains("to the site"));
        // Every control inside the window and over no other; OK and Cancel under the rest, at
        // the right.
        const QList<QWidget*> controls = w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The window is never shown in this test, so isVisible would be false for every control;
        // isHidden still tells which ones were hidden on purpose. Hidden message labels are left
        // out of the comparison and may lie over other controls.
        for (QWidget* x : controls) {
            if (x->isHidden())
                continue;
            QVERIFY2(w.rect().contains(x->geometry()), qPrintable(x->objectName()));
            for (QWidget* y : controls)
                QVERIFY2(x == y || y->isHidden() || !x->geometry().intersects(y->geometry()),
                         qPrintable(x->objectName() + " " + y->objectName()));
            if (x != w.Button1 && x != w.Button3)
                QVERIFY2(x->geometry().bottom() < w.Button1->y(), qPrintable(x->objectName()));
        }
        QCOMPARE(w.Button1->y(), w.Button3->y());
        QVERIFY(w.Button1->x() < w.Button3->x());
        QCOMPARE(w.Button3->geometry().right(), w.EDL->geometry().right());
        for (QLabel* l : {w.Label4, w.Label5, w.Label6, w.Label7, w.TMPProblem, w.CMDProblem,
                          w.YDLProblem, w.EDLProblem, w.QUALITYProblem})
            QVERIFY(l->isHidden());
        // Failures are said in red, successes in the window's own colour.
        for (QLabel* l : {w.Label4, w.Label5, w.Label11, w.TMPProblem, w.CMDProblem, w.YDLProblem,
                          w.EDLProblem, w.QUALITYProblem})
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::red));
        for (QLabel* l : {w.Label6, w.Label7})
            QVERIFY(l->palette().color(QPalette::WindowText) != QColor(Qt::red));
    }

    // Edits stay in the window until OK: the players and loads keep the settings in use.
    void editsWaitForOk() {
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        const SettingsValues before = SettingsStore::instance().get();
        // There is no config file at this point, so reading it would replace the values just set
        // with the defaults. Done prevents that.
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        w.UEDL->setChecked(true);
        w.Suggest->setChecked(false);
        w.QUALITY->setCurrentText("720");
        w.SOUND->setChecked(true);
        QTest::keyClicks(w.CMD, " --fs");
        // The folder does not exist and has no slash at the end. OK creates it and adds the slash,
        // as the stored value below shows.
        w.TMP->setText(cache.filePath("elsewhere"));
        QVERIFY(SettingsStore::instance().get() == before);
        QVERIFY(!QFile::exists(ConfigPath()));

        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        const SettingsValues after = SettingsStore::instance().get();
        QVERIFY(after.use_ext_downloader);
        QVERIFY(!after.suggestions);
        QCOMPARE(after.quality, 720);
        QVERIFY(after.sound_only);
        QCOMPARE(after.cmd, std::string("/usr/bin/mpv {URL} --fs"));
        QCOMPARE(after.tmp, cache.filePath("elsewhere/").toStdString());
        // The file must be exactly what FormatConfig makes of the stored values, so the store and
        // the file cannot come to differ in a save.
        QCOMPARE(ReadFile(ConfigPath()), QByteArray::fromStdString(FormatConfig(after)));
    }

    // Enter in any field is OK.
    void enterInAFieldSaves_data() {
        QTest::addColumn<QString>("field");
        for (const char* name : {"TMP", "CMD", "YDL", "EDL"})
            QTest::newRow(name) << name;
    }
    void enterInAFieldSaves() {
        QFETCH(QString, field);
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        // A change outside the field shows that Return saves the whole window and not just the
        // field it was pressed in.
        w.SOUND->setChecked(true);
        auto* edit = w.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QVERIFY(SettingsStore::instance().soundOnly());
        QVERIFY(QFile::exists(ConfigPath()));
    }

    // Cancel, Escape and the window's close box drop the edits: nothing reaches the store or
    // the file, and the window opens again with the values in use.
    void closingWithoutOkDropsEdits_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape in a field") << "escape";
        QTest::newRow("Escape in a field after a refused OK") << "refused";
        QTest::newRow("close box") << "close";
    }
    void closingWithoutOkDropsEdits() {
        QFETCH(QString, how);
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        const SettingsValues before = SettingsStore::instance().get();
        TForm3 w(TForm3::ConfigRead::Done);
        CloseOnEscape(&w);
        w.show();
        // Needed for the refused row: the window grows to show a reason and must be back at this
        // size when it opens again.
        const QSize normal = w.size();
        // Without {URL} this player command cannot be saved. The refused row depends on that to
        // get its message; in the other rows the text is simply dropped.
        w.CMD->setText("mpv");
        w.YDL->setText("/bin/dl {URL}");
        w.UEDL->setChecked(true);
        w.QUALITY->setCurrentText("480");
        w.Suggest->setChecked(false);
        if (how == "cancel") {
            QTest::mouseClick(w.Button3, Qt::LeftButton);
        } else if (how == "close") {
            QVERIFY(w.close());
        } else {
            if (how == "refused") {
                w.Button1Click();
                QVERIFY(w.isVisible());
                QVERIFY(!w.CMDProblem->isHidden());
            }
            // Sent to a field and not to the window, because an edit that has the focus must not
            // swallow the key.
            QTest::keyClick(w.YDL, Qt::Key_Escape);
        }
        QVERIFY(!w.isVisible());
        QVERIFY(SettingsStore::instance().get() == before);
        QVERIFY(!QFile::exists(ConfigPath()));

        // The same window object is shown again, so showing it has to refill the fields from the
        // store and clear what the last visit left, messages included.
        w.show();
        QCOMPARE(w.CMD->text(), QString::fromStdString(before.cmd));
        QCOMPARE(w.YDL->text(), QString::fromStdString(before.ydl));
        QVERIFY(!w.UEDL->isChecked());
        QCOMPARE(w.QUALITY->currentText(), QString("best"));
        QVERIFY(w.Suggest->isChecked());
        QVERIFY(w.CMDProblem->isHidden());
        QCOMPARE(w.size(), normal);
    }

    // A field that cannot work keeps the window open with the reason beside it, in red, and
    // saves nothing; put right, OK saves and closes.
    void wrongFieldKeepsTheWindowOpen_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("uedl");
        QTest::addColumn<QString>("reason");
        QTest::newRow("player without {URL}") << "CMD"
                                              << "mpv --fs" << false << "has no {URL}";
        QTest::newRow("downloader without {URL}")
            << "YDL"
            << "yt-dlp -o {TARGET}" << false << "has no {URL}";
        // The page downloader rows turn the external downloader switch on, so the command being
        // tested is one that is in use.
        QTest::newRow("page downloader without {TARGET}")
            << "EDL"
            << "/usr/bin/curl {URL}" << true << "has no {TARGET}";
        // Only the missing path is wrong here, as both placeholders are present. YDL has no such
        // rule: saveAppendsSlashAndWritesEveryLine saves one that starts with a plain dl.
        QTest::newRow("page downloader from PATH")
            << "EDL"
            << "wget -O {TARGET} {URL}" << true << "needs the program's full path first";
        QTest::newRow("cache folder not set") << "TMP"
                                              << "" << false << "not set";
        QTest::newRow("cache folder relative")
            << "TMP"
            << "cache" << false << "needs a full path, starting with /";
    }
    void wrongFieldKeepsTheWindowOpen() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, uedl);
        QFETCH(QString, reason);
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        const SettingsValues before = SettingsStore::instance().get();
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        auto* edit = w.findChild<QLineEdit*>(field);
        // The label is found by the field's name with Problem added, CMD giving CMDProblem.
        // Renaming either widget makes a lookup return null, which the next check catches.
        auto* beside = w.findChild<QLabel*>(field + "Problem");
        QVERIFY(edit && beside);
        // Kept so that the field can be put right later with a value known to pass.
        const QString good = edit->text();
        edit->setText(text);
        w.UEDL->setChecked(uedl);
        QTest::mouseClick(w.Button1, Qt::LeftButton);

        QVERIFY(w.isVisible());
        QCOMPARE(beside->text(), reason);
        QVERIFY(!beside->isHidden());
        // Right of its field, on its line, inside the grown window.
        QVERIFY(beside->x() > edit->geometry().right());
        // Comparing top with bottom both ways asks only that the two overlap in height, so label
        // and field may differ in size and still count as being on one line.
        QVERIFY(beside->geometry().top() < edit->geometry().bottom());
        QVERIFY(beside->geometry().bottom() > edit->geometry().top());
        QVERIFY(w.rect().contains(beside->geometry()));
        QVERIFY(w.rect().contains(w.Button3->geometry()));
        // Exactly one reason may show: the loop finds every label whose name ends in Problem and
        // expects all but the one beside the wrong field to be hidden.
        for (QLabel* other : w.findChildren<QLabel*>(QRegularExpression("Problem$")))
            QCOMPARE(other->isHidden(), other != beside);
        QVERIFY(w.Label6->isHidden());
        QVERIFY(SettingsStore::instance().get() == before);
        QVERIFY(!QFile::exists(ConfigPath()));

        edit->setText(good);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(QFile::exists(ConfigPath()));
        // The switch was set before the refusal and not touched since, so this also shows that a
        // refused OK leaves the other edits in the window.
        QCOMPARE(SettingsStore::instance().useExtDownloader(), uedl);
    }

    // Quality and sound only reach the store when saved with the other settings, and a fresh
    // window shows them from the file.
    void qualityAndSoundOnlyRoundTrip() {
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        {
            // This window lives in its own block, so it is gone before the store is changed below
            // and cannot affect what the fresh one shows.
            TForm3 w(TForm3::ConfigRead::Done);
            QCOMPARE(w.QUALITY->currentText(), QString("best"));
            w.QUALITY->setCurrentText("1440");
            w.SOUND->setChecked(true);
            QVERIFY(w.Save());
            QCOMPARE(SettingsStore::instance().quality(), 1440);
            QVERIFY(SettingsStore::instance().soundOnly());
        }
        // Quality, sound only, then the suggestions switch.
        QVERIFY(ReadFile(ConfigPath()).endsWith("\n1440\n1\n1\n"));
        // The store is moved away from the saved values, so 1440 and sound only can reach the
        // fresh window from the file alone.
        SettingsStore::instance().setQuality(0);
        SettingsStore::instance().setSoundOnly(false);
        TForm3 fresh;
        QCOMPARE(fresh.QUALITY->currentText(), QString("1440"));
        QVERIFY(fresh.SOUND->isChecked());
    }

    void saveAppendsSlashAndWritesEveryLine() {
        QTemporaryDir cache;
        // No config file exists yet, so the fields start with the defaults. That is where the
        // player and page downloader lines in the expected file come from.
        TForm3 w;
        w.show();
        const QString dir = cache.filePath("c");
        w.TMP->setText(dir);
        w.YDL->setText("dl\n{URL}"); // a pasted line break must not shift later fields
        w.UEDL->setChecked(true);
        w.Suggest->setChecked(false);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.TMP->text(), dir + "/");
        QCOMPARE(SettingsStore::instance().tmp(), (dir + "/").toStdString());
        // Eight lines: folder, player, YDL, EDL, external downloader, quality, sound only,
        // suggestions. The line break typed into YDL is written as %0A, which keeps that command
        // on one line and every later setting in its place. A quality of 0 is written as the word
        // best.
        QCOMPARE(ReadFile(ConfigPath()),
                 (dir + "/\n/usr/bin/mpv --ytdl-format={FORMAT} {URL}\ndl%0A{URL}\n"
                        "/usr/bin/wget -O {TARGET} {URL}\n1\nbest\n0\n0\n")
                     .toUtf8());
        // A window made after reading the file shows the switch as saved.
        SettingsStore::instance().setSuggestions(true);
        TForm3 again;
        QVERIFY(!again.Suggest->isChecked());
        QVERIFY(!SettingsStore::instance().suggestions());
        // The save leaves .test in the folder, which shows that the folder was created and could
        // be written to.
        QVERIFY(QFile::exists(dir + "/.test"));
    }

    void unwritableCacheKeepsTheWindowOpen() {
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        const SettingsValues before = SettingsStore::instance().get();
        // A second top-level window, there to show that neither a refused OK nor closing the
        // settings hides any window but their own.
        QWidget main;
        main.show();
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        QVERIFY(main.isVisible());
        const QSize normal = w.size();
        // Only the last folder of a path is created on saving. Here its parent, missing, does not
        // exist either, so the attempt fails with the system's reason.
        w.TMP->setText(cache.filePath("missing/cache/"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(w.isVisible());
        // Label5 and Label7 give the bad and the good result of the cache folder check, so one of
        // them shows without the other.
        QVERIFY(!w.Label5->isHidden());
        QVERIFY(w.Label7->isHidden());
        // Nothing was saved: the folder in use stays in use.
        QVERIFY(w.Label6->isHidden());
        QVERIFY(!QFile::exists(ConfigPath()));
        QVERIFY(SettingsStore::instance().get() == before);
        const QString reason = "cannot be created (No such file or directory)";
        QCOMPARE(w.TMPProblem->text(), reason);
        QCOMPARE(w.Label11->toolTip(), "The cache folder " + cache.filePath("missing/cache/") +
                                           " is refused: " + reason + ".");
        QVERIFY(!w.Label11->isHidden());
        // The window grows by the lines that say so, the buttons still under everything.
        QVERIFY(w.height() > normal.height());
        QVERIFY(w.width() > normal.width());
        for (QWidget* x : {static_cast<QWidget*>(w.Label11), static_cast<QWidget*>(w.TMPProblem),
                           static_cast<QWidget*>(w.Button1), static_cast<QWidget*>(w.Button3)})
            QVERIFY(w.rect().contains(x->geometry()));
        QVERIFY(w.Label11->geometry().bottom() < w.Button1->y());
        QVERIFY(main.isVisible());

        // The parent of this one exists, so the folder can be created and the same window saves
        // and closes.
        w.TMP->setText(cache.filePath("cache"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(main.isVisible());
        QCOMPARE(SettingsStore::instance().tmp(), cache.filePath("cache/").toStdString());
        // The messages and the extra size belonged to the refused attempt, and after a good save
        // the window must open without them.
        w.show();
        QVERIFY(w.Label11->isHidden());
        QVERIFY(w.TMPProblem->isHidden());
        QCOMPARE(w.size(), normal);
    }

    void unwritableConfigKeepsTheWindowOpen() {
        QTemporaryDir cache;
        SettingsStore::instance().set(Usable(cache));
        const SettingsValues before = SettingsStore::instance().get();
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        w.SOUND->setChecked(true);
        // A file where the configuration directory should be.
        QVERIFY(QDir(ConfigDir()).removeRecursively());
        // While a plain file has this name the directory cannot be made again, so writing the
        // config has to fail.
        WriteFile(home_.filePath(".kivo"), "x");
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        // The states are noted now and checked only after the directory is back. A failed QVERIFY
        // returns at once, and returning earlier would leave the following tests without a
        // configuration directory.
        const bool open = w.isVisible();
        const bool label4 = !w.Label4->isHidden();
        const bool label6 = !w.Label6->isHidden();
        const bool cache_ok = !w.Label7->isHidden();
        QFile::remove(home_.filePath(".kivo"));
        QVERIFY(EnsureConfigDir());
        QVERIFY(open);
        QVERIFY(label4);
        QVERIFY(!label6);
        // The cache folder passed its check even though the save failed: the two results are
        // reported by separate labels.
        QVERIFY(cache_ok);
        // Not in use either, as it was not saved.
        QVERIFY(SettingsStore::instance().get() == before);
        // The same press works once the directory is back, with nothing entered again: the ticked
        // box outlasted the failure.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(SettingsStore::instance().soundOnly());
    }

    void openShowsCacheSize() {
        QTemporaryDir cache;
        WriteFile(cache.filePath("page"), QByteArray(1536, 'p'));
        QVERIFY(QDir(cache.path()).mkdir("sub"));
        WriteFile(cache.filePath("sub/x"), QByteArray(4096, 'x'));
        SettingsStore::instance().setTmp((cache.path() + "/").toStdString());
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        // Only page counts: 1536 / 1024 is 1.5. With the 4096 bytes in sub it would be 5.5 KiB.
        QCOMPARE(w.Label9->text(), QString("1.5 KiB"));
        w.close();
    }

    void emptyCacheDeletesOnlyFiles() {
        // Collects the messages that the window would otherwise put up as dialogs, so the test can
        // read them.
        test::FakeDialogs dialogs;
        QTemporaryDir cache;
        WriteFile(cache.filePath("page"), "p");
        WriteFile(cache.filePath(".hidden"), "h");
        QVERIFY(QDir(cache.path()).mkdir("sub"));
        WriteFile(cache.filePath("sub/x"), "x");
        SettingsStore::instance().setTmp((cache.path() + "/").toStdString());
        TForm3 w(TForm3::ConfigRead::Done);
        w.show();
        // The folder in use is emptied, not one typed and not saved.
        QTemporaryDir typed;
        WriteFile(typed.filePath("page"), "p");
        w.TMP->setText(typed.path() + "/");
        w.Button2Click();
        QCOMPARE(dialogs.messages, QStringList{"Cache emptied."});
        QCOMPARE(w.Label9->text(), QString("0 B"));
        QVERIFY(!w.Label7->isHidden());
        // Hidden files are listed too, because .hidden must be gone as well. What lies in sub
        // stays, as emptying does not go down into folders.
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QVERIFY(QFile::exists(cache.filePath("sub/x")));
        QVERIFY(QFile::exists(typed.filePath("page")));
        w.close();
    }

    // The folder is checked each time it is emptied, not only when it is saved. Qt's permission
    // flags have one hex digit each for owner, user, group and others: with 0x7777 page must
    // survive the press, and with 0x7700 the same press goes through.
    void emptyCacheWithUnusableDirDeletesNothing() {
        test::FakeDialogs dialogs;
        QTemporaryDir cache;
        WriteFile(cache.filePath("page"), "p");
        // Writable by everyone: not a directory the cache may use.
        QVERIFY(QFile::setPermissions(cache.path(), QFileDevice::Permissions(0x7777)));
        SettingsStore::instance().setTmp((cache.path() + "/").toStdString());
        TForm3 w(TForm3::ConfigRead::Done);
        w.Button2Click();
        // No message means that the emptying was not reported as done; the refusal is told by the
        // labels in the window instead.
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
        // The two tips point at each other: the switch names the field it brings into use, and
        // that field's tip names the switch.
        QTest::newRow("UEDL") << "UEDL" << QStringList{"EDL"};
    }
    // Only fragments are looked for, so the wording of a tip may change as long as it still names
    // the setting's purpose and the placeholders it takes.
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
    // Belongs to the test object and so lasts through all the tests, unlike the cache folders,
    // which are local to a test and removed when it ends.
    QTemporaryDir home_;
};

// QTEST_MAIN makes the application object before any slot runs, so HOME changes only after that.
// Nothing made earlier may read the configuration.
QTEST_MAIN(TestPrefsWindow)
#include "test_prefs_window.moc"
