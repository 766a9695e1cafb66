#include "gui/row_layout.h"

#include <QWidget>

namespace kivo {

namespace {

class FixedItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    // An empty item takes no room, as a widget item does.
    QSize sizeHint() const override { return isEmpty() ? QSize(0, 0) : widget()->maximumSize(); }
    QSize minimumSize() const override { return isEmpty() ? QSize(0, 0) : widget()->minimumSize(); }
    QSize maximumSize() const override { return isEmpty() ? QSize(0, 0) : widget()->maximumSize(); }
    bool isEmpty() const override {
        // Hidden, it keeps its room when its size policy says so, as a widget item does.
        return widget()->isHidden() && !widget()->sizePolicy().retainSizeWhenHidden();
    }
};

} // namespace

void FixedRow::addFixed(QWidget* widget, Qt::Alignment alignment) {
    addChildWidget(widget);
    auto* item = new FixedItem(widget);
    item->setAlignment(alignment);
    addItem(item);
}

void FixedRow::setGeometry(const QRect& r) {
    QHBoxLayout::setGeometry(QRect(r.topLeft(), r.size().expandedTo(minimumSize())));
}

void PlacedArea::setGeometry(const QRect& r) {
    QHBoxLayout::setGeometry(r);
    if (r == last_)
        return;
    last_ = r;
    if (placed)
        placed(r);
}

} // namespace kivo
