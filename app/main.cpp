// KIVO: creates the eleven windows in their fixed order, wires them and runs the event loop.

#include "core/closed_tabs_window.h"
#include "core/form1.h"
#include "core/open_link_window.h"
#include "scrape/history_window.h"
#include "tools/custom_playlist.h"
#include "tools/playlist_window.h"
#include "tools/prefs_window.h"
#include "view/about_window.h"
#include "view/bookmarks_window.h"
#include "view/description_window.h"
#include "view/download_window.h"
#include "view/list_window.h"

#include <QApplication>
#include <cstring>

using namespace kivo;

namespace {

void ShowAndRaise(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("kivo");
    // Side windows may still be open when the main window closes: the program ends with it.
    app.setQuitOnLastWindowClosed(false);

    TForm1 form1;
    TForm2 form2;
    TForm3 form3;
    TForm4 form4(&form1);
    TForm5 form5;
    TForm6 form6;
    TForm7 form7;
    TForm8 form8(&form1);
    TForm9 form9(&form1);
    TForm10 form10(&form1);
    TForm11 form11(&form1);

    form3.SetWindows(&form1, {&form4, &form5, &form8, &form9, &form10, &form11});

    MainHooks& h = form1.hooks;
    h.AddGlobalHistory = [&](const std::string& title, const std::string& url, bool is_video) {
        form10.AddGlobalHistory(title, url, is_video);
    };
    h.AddClosedTab = [&](const std::string& title, const std::string& url, bool is_video) {
        form11.AddClosedTab(title, url, is_video);
    };
    h.ReopenClosedTab = [&](int row) { form11.ReopenClosedTab(row); };
    h.AddBookmark = [&](const TAB& tab) { form4.AddBookmark(tab); };
    h.AddToPlaylist = [&](const std::string& code, const std::string& title) {
        form9.AddEntry(code, title);
    };
    h.RefillDescription = [&](const std::string& text) { form2.RefillDescription(text); };
    h.RefillList = [&](TAB& tab) { form5.RefillList(tab); };
    h.SelectListLine = [&](int line) { form5.SelectLine(line); };
    h.RefillDownload = [&](const std::string& log) { form6.RefillDownload(log); };
    h.AppendDownloadChunk = [&](const std::string& chunk) { form6.AppendChunk(chunk); };
    h.ShowDownloadWindow = [&] { ShowAndRaise(&form6); };
    h.SaveDefaultPlaylist = [] { return custom_playlist().SaveDefault(); };
    h.Closed = [&] { app.quit(); };
    h.ShowWindow = [&](const char* button) {
        const std::pair<const char*, QWidget*> windows[] = {
            {"Button11", &form3}, {"Button16", &form4},  {"Button10", &form2},
            {"Button20", &form5}, {"Button24", &form7},  {"Button27", &form8},
            {"Button30", &form9}, {"Button32", &form10}, {"Button33", &form11},
        };
        for (const auto& [name, window] : windows)
            if (std::strcmp(name, button) == 0)
                ShowAndRaise(window);
    };

    form5.CurrentTab = [&]() -> const TAB* {
        int c = form1.CurrentTab();
        return c < 0 ? nullptr : &form1.state().records[c];
    };
    form5.OnOpenEntry = [&](int index) {
        int c = form1.CurrentTab();
        if (c < 0)
            return;
        form1.state().records[c].playlist_pos = index;
        form1.OpenPlaylistEntry();
    };

    form1.show();
    return app.exec();
}
