#pragma once
// SIGTERM (as at logout), SIGINT and SIGHUP close the main window as the user would, so the
// session and the playlist are saved before the program ends.

class QWidget;

namespace kivo {

// Installs the handlers. The handler only writes a byte to a pipe; the window is closed when
// the event loop reads it. A second signal of the same kind ends the program at once, so a
// close that hangs can still be cut short.
void CloseOnQuitSignals(QWidget* window);

} // namespace kivo
