#pragma once
// What a list box shows: its row texts, whether they show whole, and its selected row.

#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>

namespace kivo::test {

inline QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// The rows without the load time History puts first ("09:05  ", "Mar 1, 23:59  ",
// "2025-12-31  "); times tells how many rows had one.
inline QStringList RowsWithoutTimes(const QListWidget* list, int* times = nullptr) {
    static const QRegularExpression kTime(
        "^(\\d\\d:\\d\\d|[A-Z][a-z]{2} \\d{1,2}, \\d\\d:\\d\\d|\\d{4}-\\d\\d-\\d\\d)  ");
    QStringList rows = Rows(list);
    int found = 0;
    for (QString& row : rows) {
        const QRegularExpressionMatch m = kTime.match(row);
        if (m.hasMatch()) {
            row.remove(0, m.capturedLength());
            ++found;
        }
    }
    if (times)
        *times = found;
    return rows;
}

// Whether every row shows whole, none cut at the list's right edge.
inline bool RowsShowWhole(const QListWidget* list) {
    return list->sizeHintForColumn(0) <= list->viewport()->width();
}

// -1 when no row is selected.
inline int Selected(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace kivo::test
