#pragma once
// The keyboard's way into the result rows: Tab reaches it, the arrow, page, Home and End keys
// move a selected row, Enter opens it (Ctrl+Enter in a new tab) and the menu key (or
// Shift+F10) opens its menu. The window draws the selection; this only keeps it.

#include <QWidget>
#include <functional>

namespace kivo {

class RowCursor : public QWidget {
public:
    explicit RowCursor(QWidget* parent);

    // The selected row, or -1; shown only while this has the keyboard focus.
    int selected() const { return selected_; }
    bool Showing() const { return selected_ >= 0 && hasFocus(); }
    // A new page: nothing is selected until a key moves.
    void Reset();
    // Keys this takes for itself while it has the focus; the window's own keys skip them.
    static bool Takes(const QKeyEvent* e);

    // What the window tells and does.
    std::function<int()> rowCount;
    std::function<int()> firstRow;
    std::function<int()> pageRows;
    std::function<void(int first)> scrollTo;
    std::function<void(int row, bool new_tab)> open;
    std::function<void(int row)> menu;
    std::function<void()> changed;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Move(int delta);

    int selected_ = -1;
};

} // namespace kivo
