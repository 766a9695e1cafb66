#include "gui/open_link_window.h"

#include "tabs/tab_host.h"
#include "model/site.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kivo {

TForm8::TForm8(TabHost* host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      host_(host) {
    setObjectName("Form8");
    setWindowTitle("Open YT link");
    setGeometry(289, 280, 433, 43);

    Label1 = new QLabel("Watch code or URL:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 12, 130, 19);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(144, 8, 281, 25);
    Edit1->installEventFilter(this);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        return Edit1KeyPress(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool TForm8::Edit1KeyPress(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                       key->text() == "\r" || key->text() == "\n";
    if (!enter)
        return false;
    const Entry entry = ClassifyEntry(Edit1->text().toStdString());
    // A listing's search box shows the query of the address as typed.
    OpenInNewTab(*host_, entry.is_video, entry.address, true);
    return true;
}

} // namespace kivo
