/*
 * Remembers closed tabs in closed_ and shows them in ListBox1, row for row with the newest at row
 * 0. AddClosedTab puts entries in and ReopenClosedTab takes them out, each making the same change
 * to both. If the two got out of step, a double click would open the wrong entry and a search
 * would mark the wrong row, since both use a list row as an index into closed_.
 */
#include "gui/closed_tabs_window.h"

#include "gui/controls.h"
#include "gui/list_box.h"
#include "gui/window_size.h"
#include "model/site.h"
#include "tabs/tab_host.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kivo {

TForm11::TForm11(TabHost* host, QWidget* parent) : QWidget(parent, Qt::Window), host_(host) {
    setObjectName("Form11");
    setWindowTitle("Closed tabs");
    // Grows with the font but is never smaller than 343 by 240.
    setGeometry(QRect(QPoint(268, 207), TextSize(this, 100, 20).expandedTo({343, 240})));

    const FindRow find = MakeFindRow(this, kTopFindRow);
    CheckBox1 = find.CheckBox1;
    Edit1 = find.Edit1;
    Button1 = find.previous;
    Button2 = find.next;
    ListBox1 = MakePageList(this, {0, 40, width(), height() - 40});

    connect(Edit1, &QLineEdit::textChanged, this, &TForm11::Edit1Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm11::CheckBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm11::ListBox1DblClick);
}

void TForm11::AddClosedTab(const std::string& title, const std::string& url, bool is_video,
                           int index) {
    // closed_ decides what happens to the entry; the list only repeats its decision.
    const ClosedTabs::AddResult added = closed_.Add({title, url, is_video, index});
    switch (added.what) {
    case ClosedTabs::Added::Nothing:
        return;
    case ClosedTabs::Added::Appended:
        ListBox1->insertItem(0, ToQ(ListLabel(is_video, url, title)));
        return;
    // With 5 entries and from 1, the old row is 5 - 1 - 1 = 3. An entry that is already the newest
    // gives row 0, and the model leaves it where it is.
    case ClosedTabs::Added::Moved:
        // The count did not change, so the entry's old row is count - 1 - from. The row moves
        // as it is: a selection stays on it instead of jumping to its neighbour.
        ListBox1->model()->moveRow({}, closed_.count() - 1 - added.from, {}, 0);
        return;
    }
}

void TForm11::ReopenClosedTab(int row) {
    if (row < 0 || row >= closed_.count())
        return;
    // A copy, because the entry is removed below while its values are still those of the opened
    // tab.
    const ctevent e = closed_.AtRow(row);
    OpenInNewTab(*host_, e.is_video, e.url, true, e.index);
    closed_.RemoveRow(row);
    // The list would otherwise select the next row by itself when the chosen one goes.
    if (ListBox1->currentRow() == row)
        ListBox1->selectionModel()->clear();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(row);
}

void TForm11::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm11::FormResize() {
    // The top 40 pixels belong to the find row; the constructor uses the same split.
    ListBox1->setGeometry(0, 40, width(), height() - 40);
}

void TForm11::Edit1Change() {
    // Searches the titles in closed_, not the labels in the list, which are built from the address
    // as well.
    ShowFound(ListBox1, finder_.Forward(QueryOf(Edit1, CheckBox1), closed_.count(),
                                        [this](int r) { return TitleAt(r); }));
}

void TForm11::CheckBox1Change() {
    Edit1Change();
}

void TForm11::Button1Click() {
    ShowFound(ListBox1, finder_.Previous(QueryOf(Edit1, CheckBox1), closed_.count(),
                                         [this](int r) { return TitleAt(r); }));
}

void TForm11::Button2Click() {
    ShowFound(ListBox1, finder_.Next(QueryOf(Edit1, CheckBox1), closed_.count(),
                                     [this](int r) { return TitleAt(r); }));
}

void TForm11::ListBox1DblClick() {
    // The row comes from the selection, not from the signal's item; a negative one means nothing
    // is selected.
    const int row = SelectedRow(ListBox1);
    if (closed_.count() == 0 || row < 0)
        return;
    ReopenClosedTab(row);
    raise();
    activateWindow();
}

} // namespace kivo
