#pragma once
// The Keys and buttons window (F1 in the main window): every button of the main window with
// its hint, every key and what the mouse does.

#include <QWidget>

class QPlainTextEdit;

namespace kivo {

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool filled_ = false;
};

} // namespace kivo
