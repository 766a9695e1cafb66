// The program's windows, created and wired as kivo does, with the tabs changed at random on a
// timer. Every change is printed as "<monotonic ms> <session file content, hex>", so the kill
// trials (bench/kill_trials.py) can tell which state a session file left by a kill -9 holds.
//   kivo-session-driver [interval ms] [seed]

#include "app/app_windows.h"
#include "app/quit_signals.h"
#include "gui/buttontablist.h"
#include "model/session_file.h"
#include "model/site.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void PrintState(kivo::TForm1& form) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const std::string content = kivo::FormatSession(form.isMaximized(), form.model().SessionTabs());
    const QByteArray hex = QByteArray::fromStdString(content).toHex();
    std::printf("%lld %s\n", static_cast<long long>(now.count()), hex.constData());
    std::fflush(stdout);
}

void ChangeTabs(kivo::TForm1& form, QRandomGenerator& random, int& serial) {
    const int count = form.tabs().count();
    const std::string query = "trial " + std::to_string(++serial);
    switch (count >= 12 ? 2 : random.bounded(5)) {
    case 0:
        form.model().StartSearchLoad(kivo::SearchURL(query), form.model().NewTab(true, true));
        break;
    case 1:
        form.model().StartVideoLoad("demo000000" + std::to_string(serial % 10),
                                    form.model().NewTab(true, true));
        break;
    case 2:
        if (count > 1)
            form.model().CloseTab(static_cast<int>(random.bounded(count)));
        break;
    case 3:
        form.model().MoveCurrent(random.bounded(2) == 0 ? -1 : +1);
        break;
    default:
        if (form.CurrentTab() >= 0)
            form.model().StartSearchLoad(kivo::SearchURL(query), form.CurrentTab());
        break;
    }
    form.ShowCurrentTab();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int interval = argc > 1 ? std::atoi(argv[1]) : 150;
    QRandomGenerator random(argc > 2 ? static_cast<quint32>(std::atoi(argv[2])) : 1u);

    kivo::AppWindows windows([&app] { app.quit(); });
    kivo::CloseOnQuitSignals(&windows.form1);
    windows.form1.show();
    // The side windows (and the history they read) follow the first paint; the first line
    // says the program is ready, as it was when they came before it.
    while (!windows.SideWindowsMade())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    PrintState(windows.form1);

    int serial = 0;
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, [&] {
        ChangeTabs(windows.form1, random, serial);
        PrintState(windows.form1);
    });
    changes.start(interval);
    return app.exec();
}
