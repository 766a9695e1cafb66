#include "gui/description_window.h"

#include "gui/memo_style.h"

#include <QPlainTextEdit>

namespace kivo {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form2");
    setWindowTitle("Description");
    move(437, 223);
    resize(740, 550);

    Memo1 = MakeWindowMemo(this);
    MakeLogMemo(Memo1);
}

void TForm2::RefillDescription(const std::string& description) {
    Memo1->setPlainText(QString::fromStdString(description));
}

} // namespace kivo
