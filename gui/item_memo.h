#pragma once
// The text box of a result row: plain text whose title and uploader are links. A click on a
// link (left or middle button) is reported; elsewhere the text can be selected as usual.

#include "gui/item_text.h"

#include <QPlainTextEdit>
#include <functional>

namespace kivo {

class ItemMemo : public QPlainTextEdit {
public:
    explicit ItemMemo(QWidget* parent);

    void SetText(const ItemText& text);
    // The row the keyboard is on shows in the selection's colours.
    void SetSelected(bool selected);
    bool selected() const { return selected_; }

    // The link under the pointer was clicked: pressed and released over it.
    std::function<void(ItemLink::Kind, Qt::MouseButton)> onLink;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QString pressed_link_;
    bool selected_ = false;
};

} // namespace kivo
