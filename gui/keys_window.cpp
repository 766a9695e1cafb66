#include "gui/keys_window.h"

#include "gui/main_help.h"
#include "gui/memo_style.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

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
        const QString text = QString::fromStdString(KeysAndButtonsText());
        Memo1->setPlainText(text);
        // Wide enough for the longest line, so the keys at the end of a line show, as far as
        // the screen reaches from where the window opens.
        const QFontMetrics metrics(Memo1->font());
        int widest = 0;
        for (const QString& line : text.split('\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const int around = 2 * Memo1->frameWidth() +
                           2 * static_cast<int>(Memo1->document()->documentMargin()) +
                           Memo1->verticalScrollBar()->sizeHint().width();
        int fit = widest + around;
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            const QRect frame = frameGeometry();
            fit = std::min(fit, area.x() + area.width() - frame.x() - (frame.width() - width()));
        }
        resize(std::max(width(), fit), height());
    }
    QWidget::showEvent(event);
}

} // namespace kivo
