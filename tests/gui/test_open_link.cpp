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

class TestOpenLink : public QObject {
    Q_OBJECT
private slots:
    void enter_data() {
        const QString origin = QString::fromStdString(SiteOrigin());
        const QString shortLink = "https://" + QString::fromStdString(ShortLinkPrefix());
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("bare code") << "abc" << QStringList{"NewTab 1 1", "StartVideoLoad abc 0"};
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
        QTest::newRow("results address shows its search text")
            << origin + "/results?q=a+b%21&sp=x"
            << QStringList{"NewTab 1 1", "SetSearchText 0 a b!",
                           "StartSearchLoad " + origin + "/results?q=a+b%21&sp=x 0"};
        QTest::newRow("empty field loads the empty address")
            << "" << QStringList{"NewTab 1 1", "SetSearchText 0 ", "StartSearchLoad  0"};
    }
    void enter() {
        QFETCH(QString, text);
        QFETCH(QStringList, calls);
        FakeTabHost host;
        TForm8 form(&host);
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(host.calls, calls);
        QCOMPARE(edit->text(), text);
    }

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
        edit->setText("abc");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(edit, &press);
        QCOMPARE(host.tabs, tabs);
    }

    void enterTwiceOpensTwoTabs() {
        FakeTabHost host;
        TForm8 form(&host);
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(host.calls, (QStringList{"NewTab 1 1", "StartVideoLoad abc 0", "NewTab 1 1",
                                          "StartVideoLoad abc 1"}));
    }

    void layout() {
        FakeTabHost host;
        TForm8 form(&host);
        QCOMPARE(form.objectName(), QString("Form8"));
        QCOMPARE(form.windowTitle(), QString("Open YT link"));
        QCOMPARE(form.geometry(), QRect(289, 280, 433, 43));
        QCOMPARE(form.findChild<QLabel*>("Label1")->text(), QString("Watch code or URL:"));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }
};

int main(int argc, char** argv) {
    // Nothing here may see the real home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TestOpenLink test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_open_link.moc"
