#pragma once
// The History window: every loaded page, newest at the top; search and reopen.

#include "gui/save_notice.h"
#include "model/background_writer.h"
#include "model/find.h"
#include "model/global_history.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kivo {

class TabHost;

class TForm10 : public QWidget {
public:
    // Loads the history file; an unreadable one leaves the list empty.
    explicit TForm10(TabHost* host, QWidget* parent = nullptr);

    // A page finished loading. GUI thread only. The file is saved on a thread of its own.
    void AddGlobalHistory(const std::string& title, const std::string& url, bool is_video);

    const GlobalHistory& history() const { return history_; }
    // Returns once the history file holds every change so far and a failure was reported.
    void FlushHistory();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormResize();
    void Edit1Change();
    void CheckBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void ListBox1DblClick();

    void SaveGlobalHistory();
    void HistorySaved(bool ok);
    // Line i shows entry count - 1 - i; the map is its own inverse.
    int Flip(int index) const { return index < 0 ? -1 : history_.count() - 1 - index; }
    void ShowEntryFound(std::optional<int> index);
    std::string TitleAt(int index) const;

    TabHost* host_;
    GlobalHistory history_;
    Finder finder_{0};
    SaveNotice save_notice_{"Cannot save history."};

    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QListWidget* ListBox1;
    // Last, so it is the first to go: a write still waiting finishes while the window lives.
    BackgroundWriter writer_;
    // The load times beside the file; only a help to the eye, so a failure says nothing.
    BackgroundWriter times_writer_{GlobalHistory::TimesPath(), [](bool) {}};
};

} // namespace kivo
