#pragma once
// Escape closes a side window whichever of its controls has the focus.

class QWidget;

namespace kivo {

// Closes window (through its closeEvent) on an Escape that none of its controls took for
// itself. An event filter rather than a QShortcut: it sees the key on every route a key press
// takes, the offscreen platform's included.
void CloseOnEscape(QWidget* window);

} // namespace kivo
