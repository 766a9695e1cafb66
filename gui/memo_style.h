#pragma once
// Shared setup of the read-only text boxes of the windows.

class QPlainTextEdit;
class QWidget;

namespace kivo {

// Read-only, no wrapping, both scroll bars always there.
void MakeLogMemo(QPlainTextEdit* memo);
// Paints a text box's background in the window colour instead of the base colour. A palette,
// not a style sheet: style sheets made start-up slower.
void UseWindowColour(QWidget* box);
// The window's whole content: a read-only text box named Memo1 in the window colour.
QPlainTextEdit* MakeWindowMemo(QWidget* window);

} // namespace kivo
