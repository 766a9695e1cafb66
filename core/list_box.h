#pragma once
// Row selection helpers for the list boxes of the side windows, and small control builders.

#include "core/find.h"

#include <QRect>
#include <QString>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace kivo {

// The selected row, or -1 when none is selected.
int SelectedRow(const QListWidget* list);
// Selects the row and makes it current; -1 (or any row out of range) clears the selection.
void SelectRow(QListWidget* list, int row);

// The search text and "IN" mode of a find row.
FindQuery QueryOf(const QLineEdit* edit, const QCheckBox* in_box);

// Shows what a find move hit: nothing for an empty query, else selects the row (-1 clears).
void ShowFound(QListWidget* list, std::optional<int> row);

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect rect);
// A plain-text label sized to its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y);

// The find row of the History and Closed tabs windows: "IN", the search text, "<" and ">".
struct FindRow {
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
};
FindRow MakeFindRow(QWidget* parent);

inline QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace kivo
