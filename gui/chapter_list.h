#pragma once
// A watch page's chapters, at the right of its rows; a click plays the video from there.

#include "model/chapters.h"

#include <QListWidget>
#include <QRect>
#include <vector>

namespace kivo {

class ChapterList : public QListWidget {
    Q_OBJECT
public:
    explicit ChapterList(QWidget* parent);

    void Fill(const std::vector<Chapter>& chapters);
    // Shows the list between the rows and the scroll bar of area when wanted and there is room;
    // returns what it leaves to the rows.
    QRect Place(bool wanted, QRect area);

signals:
    void playFrom(int start);
};

} // namespace kivo
