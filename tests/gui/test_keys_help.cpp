// The Keys and buttons window against the main window it describes: every button with its
// caption and hint, every key, so the two cannot drift apart.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "gui/keys_window.h"
#include "gui/main_help.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;

namespace {

// The line of the text that describes a caption, or an empty string.
QString LineFor(const QString& text, const QString& caption, const QString& hint) {
    for (const QString& line : text.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(caption + ' ') && line.contains("  " + hint))
            return line;
    }
    return {};
}

} // namespace

class TestKeysHelp : public QObject {
    Q_OBJECT

    QString text() {
        TForm12 window;
        window.show();
        return window.Memo1->toPlainText();
    }

private slots:
    void window() {
        TForm12 window;
        QCOMPARE(window.objectName(), QString("Form12"));
        QCOMPARE(window.windowTitle(), QString("Keys and buttons"));
        QVERIFY(window.Memo1->isReadOnly());
        window.show(); // filled when first shown
        QCOMPARE(window.Memo1->toPlainText(), QString::fromStdString(KeysAndButtonsText()));
        QCOMPARE(window.Memo1->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
        window.hide();
        window.show();
        QCOMPARE(window.Memo1->toPlainText(), QString::fromStdString(KeysAndButtonsText()));
    }

    // Every button of the main window that has a hint is listed with the caption and hint it
    // really shows.
    void everyButtonOfTheMainWindow() {
        TForm1 form;
        form.model().NewTab(false, true); // a tab, for its close box
        const QString listed = text();
        int buttons = 0;
        for (QPushButton* b : form.findChildren<QPushButton*>()) {
            if (b->toolTip().isEmpty())
                continue;
            ++buttons;
            QString caption = b->text();
            QString hint = b->toolTip();
            if (caption.isEmpty()) { // the tab's close box: "Close tab (Ctrl+W)"
                caption = TabCloseHelp().caption;
                QCOMPARE(hint, QString("Close tab (Ctrl+W)"));
                hint = "Close tab";
            }
            QVERIFY2(!LineFor(listed, caption, hint).isEmpty(),
                     qPrintable(b->objectName() + ": " + caption + " " + hint));
        }
        // The top row, the watch page row, the listing row's subscribe and hide-seen switches,
        // the channel header's subscribe, the search box's clear button and the close box.
        QCOMPARE(buttons, 18 + 12 + 2 + 1 + 1 + 1);
        QCOMPARE(form.search->placeholderText(), QString(HelpFor("search").hint));
    }

    void everyKeyAndMouseAction_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("action");
        QTest::newRow("new tab") << "Ctrl+T"
                                 << "New tab";
        QTest::newRow("close") << "Ctrl+W"
                               << "Close the tab";
        QTest::newRow("reopen") << "Ctrl+Z"
                                << "Reopen the last closed tab";
        QTest::newRow("refresh") << "Ctrl+R"
                                 << "Refresh";
        QTest::newRow("back") << "Alt+Left"
                              << "Back";
        QTest::newRow("forward") << "Alt+Right"
                                 << "Forward";
        QTest::newRow("search") << "Enter"
                                << "search";
        QTest::newRow("one") << "Up / Down"
                             << "One result";
        QTest::newRow("page") << "PgUp / PgDn"
                              << "One page";
        QTest::newRow("ends") << "Home / End"
                              << "First / last";
        QTest::newRow("help") << "F1"
                              << "This window";
        QTest::newRow("middle") << "Middle click on a picture or title"
                                << "new tab";
        QTest::newRow("uploader") << "Click on an uploader"
                                  << "Open the channel";
        QTest::newRow("into the rows") << "Tab"
                                       << "into the results";
        QTest::newRow("open a row") << "Enter / Ctrl+Enter"
                                    << "new tab";
        QTest::newRow("row menu") << "Menu / Shift+F10"
                                  << "menu";
        QTest::newRow("typing") << "Typing"
                                << "With no tab open";
        QTest::newRow("menu") << "Right click on a result"
                              << "Add to custom playlist";
        QTest::newRow("mouse back") << "Back / forward button"
                                    << "Back / Forward";
        QTest::newRow("wheel") << "Wheel"
                               << "One result";
    }
    void everyKeyAndMouseAction() {
        QFETCH(QString, keys);
        QFETCH(QString, action);
        const QStringList lines = text().split('\n');
        bool found = false;
        for (const QString& line : lines)
            found = found || (line.trimmed().startsWith(keys + "  ") && line.contains(action));
        QVERIFY2(found, qPrintable(keys));
    }

    void columnsLineUp() {
        // Within a section the second column starts at one place.
        const QStringList sections = text().split("\n\n", Qt::SkipEmptyParts);
        QCOMPARE(sections.size(), 5);
        for (const QString& section : sections) {
            const QStringList lines = section.split('\n').mid(1);
            QVERIFY(!lines.isEmpty());
            QSet<int> starts;
            for (const QString& line : lines) {
                const int gap = line.indexOf("  ", 2);
                QVERIFY2(gap > 0, qPrintable(line));
                int start = gap;
                while (start < line.size() && line[start] == ' ')
                    ++start;
                starts << start;
            }
            QCOMPARE(starts.size(), 1);
        }
    }

    void unknownNameHasNoHelp() {
        QCOMPARE(QString(HelpFor("Button99").hint), QString());
        QCOMPARE(QString(HelpFor("Button14").hint), QString("Refresh"));
    }
};

int main(int argc, char** argv) {
    // The main window makes its configuration folder: never in the real home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TestKeysHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_keys_help.moc"
