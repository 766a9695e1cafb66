#pragma once
// The Description window: the full description of the last shown video, its times links
// that play the video from there.

#include <QWidget>
#include <functional>
#include <string>

class QPlainTextEdit;

namespace kivo {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void RefillDescription(const std::string& description);

    // A click on a time of the description, in seconds.
    std::function<void(int seconds)> OnTime;

    QPlainTextEdit* Memo1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kivo
