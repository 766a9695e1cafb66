// The main window against a running demo site (its KIVO_SITE_ORIGIN and SSL_CERT_FILE in the
// environment), saved as pictures for the README: at the default size, maximized and at the
// narrowest width, each showing a search. Run by scripts/screenshots.py.
//   kivo-screenshots OUTPUT_DIR

#include "app/app_windows.h"
#include "gui/thumbnail_store.h"
#include "model/site.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {

bool Settled(kivo::TForm1& form) {
    const int c = form.CurrentTab();
    return c >= 0 && form.model().tab(c).done && form.model().tab(c).shown &&
           form.pictures().Pending() == 0;
}

bool Save(QWidget& window, const QString& path) {
    QTest::qWait(300); // a last layout pass and paint
    return window.grab().save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo-screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    kivo::AppWindows windows([] {});
    kivo::TForm1& form = windows.form1;
    form.show();
    // As typed in the box of a new tab.
    const int tab = form.model().NewTab(true, true);
    form.search->setText("sunset");
    form.model().Search(tab, "sunset");
    if (!QTest::qWaitFor([&] { return Settled(form); }, 30000))
        return 1;
    bool saved = Save(form, out.filePath("main-default.png"));
    form.showMaximized();
    if (!QTest::qWaitFor([&] { return form.isMaximized(); }, 5000))
        std::fprintf(stderr, "the window did not maximize\n");
    saved = Save(form, out.filePath("main-maximized.png")) && saved;
    form.showNormal();
    form.resize(form.minimumWidth(), 550);
    if (!QTest::qWaitFor([&] { return form.width() == form.minimumWidth(); }, 5000))
        std::fprintf(stderr, "the window did not narrow\n");
    saved = Save(form, out.filePath("main-narrowest.png")) && saved;
    return saved ? 0 : 1;
}
