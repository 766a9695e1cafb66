#pragma once
// The windows of the program, wired to each other. The main window comes first and shows
// without waiting for the others: the side windows are made in their fixed order right after
// its first paint, or earlier when something needs one of them. Then the state files that did
// not read whole are reported, once.
// The program entry and the end-to-end tests share this, so tests drive the real wiring.

#include "gui/about_window.h"
#include "gui/bookmarks_window.h"
#include "gui/closed_tabs_window.h"
#include "gui/comments_window.h"
#include "gui/description_window.h"
#include "gui/download_window.h"
#include "gui/form1.h"
#include "gui/history_window.h"
#include "gui/keys_window.h"
#include "gui/list_window.h"
#include "gui/open_link_window.h"
#include "gui/playlist_window.h"
#include "gui/prefs_window.h"
#include "gui/subscriptions_window.h"

#include <QObject>
#include <functional>
#include <memory>

namespace kivo {

struct SideWindows {
    explicit SideWindows(TForm1& form1);

    TForm2 form2;
    TForm3 form3{TForm3::ConfigRead::Done};
    TForm4 form4;
    TForm5 form5;
    TForm6 form6;
    TForm7 form7;
    TForm8 form8;
    TForm9 form9;
    TForm10 form10;
    TForm11 form11;
    TForm12 form12;
    TForm13 form13;
    TForm14 form14;
};

class AppWindows : public QObject {
public:
    // Runs once the main window has closed and saved.
    explicit AppWindows(std::function<void()> closed);
    ~AppWindows() override;

    TForm1 form1;

    // Each makes the side windows when they are not made yet.
    TForm2& form2() { return side().form2; }
    TForm3& form3() { return side().form3; }
    TForm4& form4() { return side().form4; }
    TForm5& form5() { return side().form5; }
    TForm6& form6() { return side().form6; }
    TForm7& form7() { return side().form7; }
    TForm8& form8() { return side().form8; }
    TForm9& form9() { return side().form9; }
    TForm10& form10() { return side().form10; }
    TForm11& form11() { return side().form11; }
    TForm12& form12() { return side().form12; }
    TForm13& form13() { return side().form13; }
    TForm14& form14() { return side().form14; }
    bool SideWindowsMade() const { return side_ != nullptr; }

    // The side window that a main-window button shows.
    QWidget& WindowFor(SideWindow window);
    // Makes a side window visible on the main window's screen and brings it to the front.
    void ShowWindow(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SideWindows& side();
    // Every state file that did not read whole, in one message, once the side windows have
    // read theirs.
    void ReportStateFiles();

    std::unique_ptr<SideWindows> side_;
};

} // namespace kivo
