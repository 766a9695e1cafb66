#include "gui/chapter_list.h"

#include "model/layout.h"

namespace kivo {

namespace {

constexpr int kChapterRole = Qt::UserRole;
// A chapter title longer than this is a hostile page; the list shows one line each.
constexpr qsizetype kChapterTitleLimit = 200;

} // namespace

ChapterList::ChapterList(QWidget* parent) : QListWidget(parent) {
    setObjectName("Chapters");
    // Keys act on the tabs, as with the main window's buttons.
    setFocusPolicy(Qt::NoFocus);
    setToolTip("Chapters: a click plays the video from there");
    hide();
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit playFrom(item->data(kChapterRole).toInt()); });
}

void ChapterList::Fill(const std::vector<Chapter>& chapters) {
    clear();
    for (const Chapter& chapter : chapters) {
        QString title = QString::fromStdString(chapter.title).simplified();
        title.truncate(kChapterTitleLimit);
        auto* item = new QListWidgetItem(
            QString::fromStdString(ClockText(chapter.start)) + "  " + title, this);
        item->setData(kChapterRole, chapter.start);
    }
}

QRect ChapterList::Place(bool wanted, QRect area) {
    const int width = wanted ? ChaptersWidth(area.width()) : 0;
    setVisible(width > 0);
    if (width == 0)
        return area;
    setGeometry(area.right() + 1 - kScrollBarWidth - width, area.top(), width, area.height());
    area.setWidth(area.width() - width);
    return area;
}

} // namespace kivo
