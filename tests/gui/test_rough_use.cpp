// The main window under rough use: redraws, loads and commands arriving while the user is busy
// with a control, against the local fixture site.

#include "gui/buttontablist.h"
#include "gui/form1.h"
#include "model/site.h"
#include "model/statefile.h"
#include "support/fake_dialogs.h"
#include "support/fixture_site.h"
#include "support/view_pages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace kivo;

class TestRoughUse : public QObject {
    Q_OBJECT

    test::FixtureSite site;
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<TForm1> form;

    bool waitLoaded(int tab, int timeout = 10000) {
        return QTest::qWaitFor(
            [&] {
                const auto& r = form->model().tabs();
                return tab < int(r.size()) && r[tab].done && r[tab].captioned;
            },
            timeout);
    }
    const TAB& rec(int tab) { return form->model().tab(tab); }

private slots:
    void initTestCase() {
        QVERIFY(site.start());
        env = std::make_unique<test::TestEnv>(&site);
        site.setBody("/results?q=cats", test::ListingPage({"Cats", "c", 5, {}, {}}, site.origin()));
        site.setBody("/results?q=dogs", test::ListingPage({"Dogs", "d", 5, {}, {}}, site.origin()));
        site.setStatus("/results?q=broken", 500);
    }

    void init() {
        // The window saves its tabs as they change; every test starts without any.
        QFile::remove(ConfigDir() + "session");
        form = std::make_unique<TForm1>();
        form->resize(800, 550);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() { form.reset(); }

    // The address box is there to be selected and copied; redraws of the same tab must not
    // take the selection away.
    void addressSelectionSurvivesRedraws_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("backgroundLoad");
        QTest::newRow("failed tab, timer") << "broken" << false;
        QTest::newRow("loaded tab, background load ends") << "cats" << true;
        QTest::newRow("failed tab, background load ends") << "broken" << true;
    }
    void addressSelectionSurvivesRedraws() {
        QFETCH(QString, query);
        QFETCH(bool, backgroundLoad);
        int t = form->model().NewTab(false, true);
        form->model().StartSearchLoad(SearchURL(query.toStdString()), t);
        QVERIFY(waitLoaded(t));
        if (backgroundLoad) {
            site.hold("/results?q=dogs"); // ends once the address is selected
            int b = form->model().NewTab(true, false);
            form->model().StartSearchLoad(SearchURL("dogs"), b);
        }
        QCOMPARE(form->CurrentTab(), t);
        const QString address = QString::fromStdString(SearchURL(query.toStdString()));
        QCOMPARE(form->Edit2->text(), address);
        form->Edit2->setFocus();
        form->Edit2->selectAll();
        QCOMPARE(form->Edit2->selectedText(), address);
        if (backgroundLoad) {
            site.release("/results?q=dogs");
            QVERIFY(waitLoaded(1));
        }
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(form->Edit2->text(), address);
        QCOMPARE(form->Edit2->selectedText(), address);
    }
};

QTEST_MAIN(TestRoughUse)
#include "test_rough_use.moc"
