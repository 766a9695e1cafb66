#include "tools/output_tail.h"

#include <QString>
#include <QStringList>

namespace kivo {

namespace {

constexpr char16_t kEscape = 0x1B;

// The index after the escape sequence that starts at i: CSI ("ESC [" ... a final byte), OSC
// ("ESC ]" ... BEL or "ESC \"), or ESC and one character.
qsizetype AfterEscape(const QString& text, qsizetype i) {
    if (i + 1 >= text.size())
        return text.size();
    const QChar kind = text[i + 1];
    qsizetype k = i + 2;
    if (kind == '[') {
        while (k < text.size() && !(text[k].unicode() >= 0x40 && text[k].unicode() <= 0x7E))
            ++k;
        return std::min(k + 1, text.size());
    }
    if (kind == ']') {
        for (; k < text.size(); ++k) {
            if (text[k].unicode() == 0x07)
                return k + 1;
            if (text[k].unicode() == kEscape && k + 1 < text.size() && text[k + 1] == '\\')
                return k + 2;
        }
        return text.size();
    }
    return i + 2;
}

bool IsControl(char16_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// The line trimmed and held to width characters; truncated: characters after it were dropped.
QString Cut(QString line, qsizetype width, bool truncated) {
    line = line.trimmed();
    if (line.size() <= width && !truncated)
        return line;
    qsizetype keep = std::min(line.size(), std::max<qsizetype>(width - 1, 0));
    if (keep > 0 && line[keep - 1].isHighSurrogate())
        --keep;
    return line.left(keep) + QChar(0x2026);
}

} // namespace

std::string LastOutputLines(std::string_view output, std::size_t lines, std::size_t width) {
    const QString text = QString::fromUtf8(output.data(), static_cast<qsizetype>(output.size()));
    QStringList kept;
    const auto limit = static_cast<qsizetype>(width);
    QString line;
    bool truncated = false;
    bool restart = false; // a "\r" came: the next character writes the line anew
    const auto end_line = [&] {
        if (!line.trimmed().isEmpty())
            kept << Cut(line, limit, truncated);
        line.clear();
        truncated = false;
        restart = false;
    };
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c == kEscape) {
            i = AfterEscape(text, i);
            continue;
        }
        ++i;
        if (c == '\n') {
            end_line();
        } else if (c == '\r') {
            restart = true;
        } else if (c == '\t' || !IsControl(c)) {
            if (restart) {
                line.clear();
                truncated = false;
                restart = false;
            }
            const QChar shown = c == '\t' ? QChar(' ') : QChar(c);
            // Only what can be shown is kept, so a line without end costs no more.
            if (line.size() <= limit)
                line += shown;
            else if (!shown.isSpace())
                truncated = true;
        }
    }
    end_line();
    if (kept.size() > static_cast<qsizetype>(lines))
        kept = kept.mid(kept.size() - static_cast<qsizetype>(lines));
    return kept.join('\n').toStdString();
}

} // namespace kivo
