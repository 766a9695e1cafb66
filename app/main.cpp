// KIVO: creates the windows in their fixed order, wires them and runs the event loop.

#include "app/app_windows.h"
#include "app/font_warmup.h"
#include "app/options.h"
#include "app/quit_signals.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Before QApplication, which would need a display even for --help.
    const auto line = kivo::app::ParseGuiCommandLine({argv + 1, argv + argc});
    using Action = kivo::app::GuiCommandLine::Action;
    const std::string_view usage = kivo::app::GuiUsage();
    if (line.action == Action::Help) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    if (line.action == Action::Version) {
        std::printf("kivo %s\n", KIVO_VERSION);
        return 0;
    }
    if (line.action == Action::BadUsage) {
        std::fprintf(stderr, "kivo: %s\n\n", line.error.c_str());
        std::fwrite(usage.data(), 1, usage.size(), stderr);
        return 2;
    }

    kivo::FontConfigWarmup fonts;
    QApplication app(argc, argv);
    fonts.Wait();
    app.setApplicationName("kivo");
    app.setDesktopFileName(KIVO_APP_ID);
    // Side windows may still be open when the main window closes: the program ends with it.
    app.setQuitOnLastWindowClosed(false);

    kivo::AppWindows windows([&app] { app.quit(); });
    kivo::CloseOnQuitSignals(&windows.form1);
    windows.form1.show();
    return app.exec();
}
