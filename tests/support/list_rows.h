#pragma once
// What a list box shows: its row texts, whether they show whole, and its selected row.

#include <QListWidget>
#include <QStringList>

namespace kivo::test {

inline QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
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
