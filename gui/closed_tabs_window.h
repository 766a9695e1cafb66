#pragma once
// The Closed tabs window: tabs closed during this run, newest at the top.

#include "model/closed_tabs.h"
#include "model/find.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kivo {

class TabHost;

class TForm11 : public QWidget {
public:
    explicit TForm11(TabHost* host, QWidget* parent = nullptr);

    // A loaded tab was closed at index; nothing for an empty title or address.
    void AddClosedTab(const std::string& title, const std::string& url, bool is_video,
                      int index = -1);
    // Opens the entry of a row in a new tab where its tab was (at the end when there are
    // fewer tabs now, or the place is not known) and forgets it; row 0 is the newest.
    void ReopenClosedTab(int row);

    const ClosedTabs& closedTabs() const { return closed_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormResize();
    void Edit1Change();
    void CheckBox1Change();
    void Button1Click();
    void Button2Click();
    void ListBox1DblClick();

    std::string TitleAt(int row) const { return closed_.AtRow(row).title; }

    TabHost* host_;
    ClosedTabs closed_;
    Finder finder_{0};

    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QListWidget* ListBox1;
};

} // namespace kivo
