#pragma once
// The main window: a row of command buttons, the tab strip, the page controls of the current
// tab and its result list. Tab commands, loading, the view and keys live in their own .cpp
// files; state lives in TabsState.

#include "core/tab_host.h"
#include "core/tabs_state.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace kivo {

class TButtonTabList;
class ThumbBox;

// What the main window asks of the side windows; app wiring and tests fill these in.
struct MainHooks {
    std::function<void(const std::string& title, const std::string& url, bool is_video)>
        AddGlobalHistory;
    std::function<void(const std::string& title, const std::string& url, bool is_video)>
        AddClosedTab;
    std::function<void(int row)> ReopenClosedTab;
    std::function<void(const TAB&)> AddBookmark;
    std::function<void(const std::string& code, const std::string& title)> AddToPlaylist;
    std::function<void(const std::string&)> RefillDescription;
    std::function<void(TAB&)> RefillList;
    std::function<void(int line)> SelectListLine;
    std::function<void(const std::string&)> RefillDownload;
    std::function<void(const std::string&)> AppendDownloadChunk;
    std::function<void()> ShowDownloadWindow;
    // Shows a side window by its button's component name ("Button11", "Button16", ...).
    std::function<void(const char* button)> ShowWindow;
    // Writes the default custom playlist at shut-down; false when it could not be written.
    std::function<bool()> SaveDefaultPlaylist;
    // Runs after the window has closed and saved; the program then ends.
    std::function<void()> Closed;
};

class TForm1 : public QWidget, public TabHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    MainHooks hooks;
    TabsState& state() { return state_; }
    TButtonTabList& tabs() { return *tabs_; }

    // TabHost
    int NewTab(bool loading, bool select) override;
    void StartSearchLoad(const std::string& address, int tab) override;
    void StartVideoLoad(const std::string& code, int tab) override;
    void SetSearchText(int tab, const std::string& text) override;
    void ShowCurrentTab() override;

    void StartSearchLoad(const std::string& address, int tab, bool history_nav, bool bypass);
    void StartVideoLoad(const std::string& code, int tab, bool history_nav, bool bypass);
    void CloseTab(int k);
    void MoveTab(int delta);
    void DuplicateTab();
    void CloseAllTabs();
    void NavigateHistory(int delta, bool bypass = false);
    void RefreshTab();
    void LayoutItems();
    void ScrollItems(int n);
    void ScrollItemsTo(int p);
    void OpenPlaylistEntry();

    // Index of the current tab, or -1 when there is none.
    int CurrentTab() const;
    bool PlayerRunning(int tab) const;
    bool DownloadRunning(int tab) const;

    // Stops every worker and process (first step of shutting down).
    void StopAll();
    // Restores the session (first show only) and saves it with the playlist at close.
    void FormShow();
    void FormClose();

    // Timer bodies, public so tests can drive them without waiting.
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();

    // Controls, named as the window's layout names them.
    QPushButton *Button12, *Button13, *Button14, *newbtn, *Button11, *Button15, *Button16,
        *Button25, *Button17, *Button18, *Button26, *Button29, *Button30, *Button32, *Button33,
        *Button27, *Button24;
    QLineEdit* Edit2;
    QLineEdit* search;
    std::array<QPushButton*, 8> pager{};
    QPushButton *Button9, *Button19, *Button23, *Button10, *Button20, *Button21, *Button22,
        *Button28, *Button31;
    QLineEdit* Edit1;
    QLabel* Label1;
    QScrollBar* ScrollBar1;
    std::array<QPlainTextEdit*, 20> infomemo{};
    std::array<ThumbBox*, 20> infoimg{};
    QTimer *Timer1, *Timer2, *Timer3, *Timer4;

    // Pointer handling of the item pictures.
    void infoimg_mousedown(int slot, Qt::MouseButton button);
    void infoimg_mouseup(int slot, Qt::MouseButton button, QPoint pos);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void buildTopRow();
    void buildSecondRow();
    void buildItemSlots();
    void tabsChange();
    void tabsClose();
    void searchKeyPress(int key);
    void Edit2Change();
    bool FormKeyDown(QKeyEvent* e);
    void ScrollBar1Change(int position);
    void PagerClick(int n);
    void ApplyOutcome(LoadOutcome outcome);
    void StartLoad(bool is_video, const std::string& address, int tab, bool history_nav,
                   bool bypass);
    void WaitForTabWorkers(std::uint64_t id);
    void SetControlsForNoPage(bool has_tab);
    void FillItems(TAB& t);
    std::string CurrentAddress() const;

    void SetPlayerStarted();
    void Button9Click();
    void Button19Click();
    void Button23Click();
    void Button28Click();
    void Button31Click();
    void Button21Click();
    void Button22Click();
    void Button29Click();

    TabsState state_;
    TButtonTabList* tabs_ = nullptr;
    bool editing_address_ = false;
};

} // namespace kivo
