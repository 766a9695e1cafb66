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

// Takes what the row leaves it, from the widget's own minimum and maximum only.
class FillerItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override { return isEmpty() ? QSize(0, 0) : widget()->minimumSize(); }
    QSize maximumSize() const override { return isEmpty() ? QSize(0, 0) : widget()->maximumSize(); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
};

} // namespace

void FixedRow::addFiller(QWidget* widget) {
    addChildWidget(widget);
    addItem(new FillerItem(widget));
}

void FixedRow::addFixed(QWidget* widget, Qt::Alignment alignment) {
    addChildWidget(widget);
    auto* item = new FixedItem(widget);
    item->setAlignment(alignment);
    addItem(item);
}

int FixedRow::FixedWidth() const {
    int width = contentsMargins().left();
    for (int i = 0; i < count(); ++i) {
        const auto* item = dynamic_cast<const FixedItem*>(itemAt(i));
        if (item != nullptr && !item->isEmpty())
            width += item->minimumSize().width() + spacing();
    }
    return width;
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
