#pragma once
// Opening sizes of windows in characters and lines of their own font, so a window shows its
// content whatever font the desktop gives it.

#include <QSize>

class QWidget;

namespace kivo {

// columns average characters of window's font wide, lines of it high.
QSize TextSize(const QWidget* window, int columns, int lines);

} // namespace kivo
