#pragma once
// The Bookmarks window: the user's bookmarks in their own order; reorder, find, open.

#include "gui/save_notice.h"
#include "model/bookmarks.h"
#include "model/find.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kivo {

class TabHost;
struct TAB;

class TForm4 : public QWidget {
public:
    // Loads the bookmarks file; an unreadable one leaves the list empty.
    explicit TForm4(TabHost* host, QWidget* parent = nullptr);

    // Bookmarks the tab's page; nothing for a tab that has loaded nothing yet.
    void AddBookmark(const TAB& tab);
    void AddBookmark(bm_entry entry);

    const Bookmarks& bookmarks() const { return bookmarks_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormResize();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Edit1Change();
    void CheckBox1Change();
    void ListBox1DblClick();

    void MoveBookmark(int step);
    void SaveBookmarks();
    QString LineOf(int index) const;
    std::string TitleAt(int index) const;

    TabHost* host_;
    Bookmarks bookmarks_;
    Finder finder_{-1};
    SaveNotice save_notice_{"Could not save bookmarks."};

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* Button4;
    QPushButton* Button5;
    QListWidget* ListBox1;
};

} // namespace kivo
