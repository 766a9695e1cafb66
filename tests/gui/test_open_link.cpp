/*
 * Drives TForm8, the window that takes a typed link, with key events and a FakeTabHost that
 * records each request as a line of text. The tests put text in Edit1, press Return and compare
 * the host's list with the expected one, so the order and the arguments of the calls both count.
 * Refused text takes the other path: Label2 shows a reason, the host hears nothing and the window
 * stays up. Each test makes its host before its form, because the form is given a pointer to the
 * host and has to be destroyed first.
 */
#include "gui/open_link_window.h"
#include "model/site.h"
#include "support/fake_tab_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo;
using kivo::test::FakeTabHost;

namespace {

// The underscore and the hyphen at the end cover characters of a code that are neither letters nor
// digits.
const QString kCode = "abcdefghi_-"; // eleven characters, as the site's codes

} // namespace

class TestOpenLink : public QObject {
    Q_OBJECT
private slots:
    // The number that ends each load call is the tab, 0 here because a new host has handed out
    // none before.
    void enter_data() {
        const QString origin = QString::fromStdString(SiteOrigin());
        const QString shortLink = "https://" + QString::fromStdString(ShortLinkPrefix());
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("bare code")
            << kCode << QStringList{"NewTab 1 1", "StartVideoLoad " + kCode + " 0"};
        // Everything after v= is passed on, so the place in the playlist survives:
        // abc&list=PL1&index=2.
        QTest::newRow("watch address keeps the list")
            << origin + "/watch?v=abc&list=PL1&index=2"
            << QStringList{"NewTab 1 1", "StartVideoLoad abc&list=PL1&index=2 0"};
        QTest::newRow("short link drops the time")
            << shortLink + "abc?t=30" << QStringList{"NewTab 1 1", "StartVideoLoad abc 0"};
        // A channel named without a tab opens its videos.
        QTest::newRow("channel address")
            << origin + "/channel/UC1"
            << QStringList{"NewTab 1 1", "SetSearchText 0 ",
                           "StartSearchLoad " + origin + "/channel/UC1/videos 0"};
        // The q value is decoded for the search box, + to a space and %21 to !, while the address
        // is loaded as typed, with its sp parameter.
        QTest::newRow("results address shows its search text")
            << origin + "/results?q=a+b%21&sp=x"
            << QStringList{"NewTab 1 1", "SetSearchText 0 a b!",
                           "StartSearchLoad " + origin + "/results?q=a+b%21&sp=x 0"};
        QTest::newRow("handle opens its channel's videos")
            << "@Name"
            << QStringList{"NewTab 1 1", "SetSearchText 0 ",
                           "StartSearchLoad " + origin + "/@Name/videos 0"};
    }
    void enter() {
        QFETCH(QString, text);
        QFETCH(QStringList, calls);
        FakeTabHost host;
        TForm8 form(&host);
        form.show();
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(host.calls, calls);
        QCOMPARE(edit->text(), text);
        // Done with: the window goes, and says nothing.
        QVERIFY(!form.isVisible());
        // isHidden, not isVisible: in a closed window no label is visible, and only the label's
        // own flag tells whether a message was put up.
        QVERIFY(form.findChild<QLabel*>("Label2")->isHidden());
    }

    // What cannot be read opens no tab: the window stays and says why under the field, until
    // the text changes.
    void refusals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words"); // in the message
        QTest::newRow("words") << "hello world"
                               << "Not a watch code";
        QTest::newRow("another site") << "https://example.com/"
                                      << "example.com is not the video site";
        QTest::newRow("empty field") << ""
                                     << "Type or paste";
        QTest::newRow("a watch address without its code")
            << QString::fromStdString(SiteOrigin()) + "/watch?v="
            << "names no video";
    }
    void refusals() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        FakeTabHost host;
        TForm8 form(&host);
        form.show();
        // Taken while no message shows: the window must return to exactly this height once the
        // message goes.
        const int height = form.height();
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        auto* message = form.findChild<QLabel*>("Label2");
        QVERIFY(message->isHidden());
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(host.calls.isEmpty());
        QVERIFY(form.isVisible());
        QVERIFY(message->isVisible());
        QVERIFY2(message->text().contains(words), qPrintable(message->text()));
        // The message quotes what was typed, such as the host name, so markup in it must appear as
        // plain characters.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        // The window grew to show all of it.
        QVERIFY(form.height() > height);
        QVERIFY(form.rect().contains(message->geometry()));
        QCOMPARE(edit->text(), text);

        QTest::keyClicks(edit, "x");
        QVERIFY(message->isHidden());
        QCOMPARE(form.height(), height);

        // Put right, it opens.
        edit->setText(kCode);
        QTest::keyClick(edit, Qt::Key_Return);
        // The refused attempt left no call behind, so the tab opened now is still number 0.
        QCOMPARE(host.calls, (QStringList{"NewTab 1 1", "StartVideoLoad " + kCode + " 0"}));
        QVERIFY(!form.isVisible());
    }

    // Code and text are given apart for the line feed row: its key code is J, yet its text \n must
    // open the link, so a check for Key_Return and Key_Enter alone would fail it.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<int>("tabs");
        QTest::newRow("return") << int(Qt::Key_Return) << "\r" << 1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << 1;
        QTest::newRow("line feed") << int(Qt::Key_J) << "\n" << 1;
        QTest::newRow("a letter") << int(Qt::Key_X) << "x" << 0;
        QTest::newRow("tab key") << int(Qt::Key_Tab) << "\t" << 0;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(QString, keyText);
        QFETCH(int, tabs);
        FakeTabHost host;
        TForm8 form(&host);
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        edit->setText(kCode);
        // Built by hand because the test has to choose the text that goes with the key code.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(edit, &press);
        QCOMPARE(host.tabs, tabs);
    }

    // Shown again, the window holds the last link, selected, so a paste replaces it.
    void openedTwiceOpensTwoTabs() {
        FakeTabHost host;
        TForm8 form(&host);
        form.show();
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        QTest::keyClicks(edit, kCode);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        form.show();
        QCOMPARE(edit->text(), kCode);
        QCOMPARE(edit->selectedText(), kCode);
        // Nothing is typed in between: the kept code opens again in a new tab, number 1.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(host.calls, (QStringList{"NewTab 1 1", "StartVideoLoad " + kCode + " 0",
                                          "NewTab 1 1", "StartVideoLoad " + kCode + " 1"}));
    }

    void layout() {
        FakeTabHost host;
        TForm8 form(&host);
        QCOMPARE(form.objectName(), QString("Form8"));
        QCOMPARE(form.windowTitle(), QString("Open YT link"));
        // Asked before the window is shown, so no window manager has moved it yet.
        QCOMPARE(form.geometry(), QRect(289, 280, 433, 43));
        QCOMPARE(form.findChild<QLabel*>("Label1")->text(), QString("Watch code or URL:"));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }
};

// Written out instead of QTEST_MAIN so that HOME is set before the application object exists. The
// folder is declared first and therefore removed last.
int main(int argc, char** argv) {
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TestOpenLink test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_open_link.moc"
