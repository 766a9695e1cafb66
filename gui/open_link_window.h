#pragma once
// The Open YT link window: a watch code, an address of the site or an @handle typed or pasted
// by the user opens in a new tab on Enter, and the window closes; any other text gets the
// reason under the field, and no tab.

#include <QWidget>

#include <string>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace kivo {

class TabHost;

class TForm8 : public QWidget {
public:
    explicit TForm8(TabHost* host, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // True when the key was Enter or a line feed: the text was opened or refused.
    bool Edit1KeyPress(const QKeyEvent* key);
    // Shows why the text opens nothing under the field; empty hides it.
    void ShowProblem(const std::string& problem);

    TabHost* host_;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2; // why the text opens nothing
};

} // namespace kivo
