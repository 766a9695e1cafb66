#include "gui/escape_closes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace kivo {

namespace {

// A key press that a control ignores goes on to its parents and reaches the window's filters
// last, so a control that uses Escape (an open completer list) keeps it.
class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

} // namespace

void CloseOnEscape(QWidget* window) {
    window->installEventFilter(new EscapeFilter(window));
}

} // namespace kivo
