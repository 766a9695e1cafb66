#include "gui/keys_window.h"

#include "gui/main_help.h"
#include "gui/memo_style.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace kivo {

TForm12::TForm12(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form12");
    setWindowTitle("Keys and buttons");
    move(300, 120);
    resize(720, 560);

    Memo1 = MakeWindowMemo(this);
    MakeLogMemo(Memo1);
}

// Filled when first shown: the fixed-width font and the text would cost every start-up.
void TForm12::showEvent(QShowEvent* event) {
    if (!filled_) {
        filled_ = true;
        // The columns line up only in a fixed-width font.
        Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        Memo1->setPlainText(QString::fromStdString(KeysAndButtonsText()));
    }
    QWidget::showEvent(event);
}

} // namespace kivo
