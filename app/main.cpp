// KIVO: creates the eleven windows in their fixed order, wires them and runs the event loop.

#include "app/app_windows.h"
#include "app/quit_signals.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("kivo");
    // Side windows may still be open when the main window closes: the program ends with it.
    app.setQuitOnLastWindowClosed(false);

    kivo::AppWindows windows([&app] { app.quit(); });
    kivo::CloseOnQuitSignals(&windows.form1);
    windows.form1.show();
    return app.exec();
}
