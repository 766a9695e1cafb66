#include "gui/row_layout.h"

namespace kivo {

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
