#include "gui/description_window.h"

#include "gui/memo_style.h"
#include "model/text_times.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace kivo {

namespace {

constexpr const char* kTimeScheme = "time:";

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form2");
    setWindowTitle("Description");
    move(437, 223);
    resize(740, 550);

    Memo1 = MakeWindowMemo(this);
    MakeLogMemo(Memo1);
    Memo1->viewport()->installEventFilter(this);
    Memo1->viewport()->setMouseTracking(true);
}

void TForm2::RefillDescription(const std::string& text) {
    // One kind of line end, so the document holds every character the offsets below count.
    std::string description;
    description.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            description += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            description += '\n';
    }
    // Plain text; the times get a link format over them, never markup from the page.
    Memo1->setPlainText(QString::fromStdString(description));
    QTextCursor cursor(Memo1->document());
    std::size_t done_bytes = 0;
    int done_chars = 0;
    for (const TextTime& time : TimesInText(description)) {
        // Offsets are in bytes of UTF-8; the document counts UTF-16 units.
        done_chars +=
            static_cast<int>(QString::fromUtf8(description.data() + done_bytes,
                                               static_cast<qsizetype>(time.offset - done_bytes))
                                 .size());
        done_bytes = time.offset;
        const int length = static_cast<int>(time.length); // digits and colons: one unit each
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(kTimeScheme + QString::number(time.seconds));
        link.setForeground(palette().color(QPalette::Link));
        link.setFontUnderline(true);
        cursor.setPosition(done_chars);
        cursor.setPosition(done_chars + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
    Memo1->moveCursor(QTextCursor::Start);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Memo1->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const QString href =
            Memo1->anchorAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        Memo1->viewport()->setCursor(href.startsWith(kTimeScheme) ? Qt::PointingHandCursor
                                                                  : Qt::IBeamCursor);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString href = Memo1->anchorAt(mouse->position().toPoint());
        // A drag that selects text ends on a time too: only a plain click plays.
        if (mouse->button() == Qt::LeftButton && href.startsWith(kTimeScheme) &&
            !Memo1->textCursor().hasSelection() && OnTime)
            OnTime(href.mid(qstrlen(kTimeScheme)).toInt());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo
