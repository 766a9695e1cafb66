#pragma once
// Layout pieces for windows whose controls keep the sizes they were drawn with.

#include <QHBoxLayout>
#include <QRect>
#include <functional>

namespace kivo {

// A row of controls of fixed sizes. In a window too narrow for it the controls keep their sizes
// and places and the window's edge cuts the row off; a plain box would squeeze them.
class FixedRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    void setGeometry(const QRect& r) override;
    // A control of a fixed size (setFixedSize): the layout takes that size as it is and
    // never asks the control for its size hint, which costs a button its text's metrics.
    void addFixed(QWidget* widget, Qt::Alignment alignment = {});
    // A control that takes the rest of the row, down to its minimum width; like the fixed ones it
    // is never asked for a size hint.
    void addFiller(QWidget* widget);
    // Where a control after the fixed ones starts: the left margin and each fixed control shown
    // with its spacing. Asks no control for a size hint.
    int FixedWidth() const;
};

// Room in a layout for controls that are placed by hand. Placed gets the room's rectangle the
// first time the layout puts it somewhere and whenever that changes; not on every layout pass,
// since placing the controls may itself start one.
class PlacedArea : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    void setGeometry(const QRect& r) override;

    std::function<void(const QRect&)> placed;

private:
    QRect last_;
};

} // namespace kivo
