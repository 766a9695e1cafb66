/*
 * Turns key presses into a selected row index and calls back into the window that owns the rows.
 * keyPressEvent sends movement keys through Move, which asks MoveSelection for the new row and
 * scroll position, and hands Enter and the menu key to open and menu. The callbacks may be unset,
 * so each is tested before it is called; without rowCount no key is handled.
 */
#include "gui/row_cursor.h"

#include "model/layout.h"

#include <QKeyEvent>

namespace kivo {

namespace {

// Far enough to reach either end of any page.
constexpr int kToEnd = 1000;

bool IsMenuKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Menu ||
           (e->key() == Qt::Key_F10 && e->modifiers().testFlag(Qt::ShiftModifier));
}

bool IsEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// One pixel in size and transparent to the mouse, it can stay visible, as Qt requires for focus,
// without getting in the way of clicks.
RowCursor::RowCursor(QWidget* parent) : QWidget(parent) {
    setObjectName("RowCursor");
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(1, 1);
}

void RowCursor::Reset() {
    if (selected_ < 0)
        return;
    selected_ = -1;
    if (changed)
        changed();
}

bool RowCursor::Takes(const QKeyEvent* e) {
    if (e->modifiers().testFlag(Qt::AltModifier))
        return false; // Alt+arrows go back and forward
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return IsEnter(e) || IsMenuKey(e);
    }
}

void RowCursor::keyPressEvent(QKeyEvent* e) {
    if (!Takes(e) || !rowCount) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // A page is at least one row, so Page Up and Page Down still move when pageRows gives 0.
    const int page = pageRows ? std::max(pageRows(), 1) : 1;
    switch (e->key()) {
    case Qt::Key_Up:
        return Move(-1);
    case Qt::Key_Down:
        return Move(+1);
    case Qt::Key_PageUp:
        return Move(-page);
    case Qt::Key_PageDown:
        return Move(+page);
    case Qt::Key_Home:
        return Move(-kToEnd);
    case Qt::Key_End:
        return Move(+kToEnd);
    default:
        break;
    }
    // The rows may have become fewer since the selection was made, so a stale index is dropped
    // here.
    if (selected_ < 0 || selected_ >= rowCount())
        return;
    if (IsEnter(e) && open)
        open(selected_, e->modifiers().testFlag(Qt::ControlModifier));
    else if (IsMenuKey(e) && menu)
        menu(selected_);
}

void RowCursor::Move(int delta) {
    const RowSelection moved = MoveSelection(selected_, delta, rowCount(),
                                             firstRow ? firstRow() : 0, pageRows ? pageRows() : 1);
    // Stored before the callbacks run, so that a redraw started by scrollTo or changed already
    // sees the new row.
    selected_ = moved.selected;
    if (selected_ >= 0 && firstRow && moved.first_item != firstRow() && scrollTo)
        scrollTo(moved.first_item);
    if (changed)
        changed();
}

void RowCursor::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Coming in shows where the keys act: the top row shown, or the row left last time.
    if (rowCount && (selected_ < 0 || selected_ >= rowCount()))
        selected_ = -1;
    if (rowCount && selected_ < 0)
        Move(0);
    else if (changed)
        changed();
}

// The selection is kept for the next visit, but Showing() is now false, so the window must redraw.
void RowCursor::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    if (changed)
        changed();
}

} // namespace kivo
