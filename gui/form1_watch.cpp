// What a watch page adds to the main window: its chapter list, playing from a second or sound
// only, and the refusal to start the player for a video it could not play.

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "model/chapters.h"
#include "model/layout.h"
#include "model/video_marks.h"

#include <QListWidget>
#include <algorithm>

namespace kivo {

namespace {

constexpr int kChaptersWidth = 220;
// Below this the rows need the room more than the chapters do.
constexpr int kChaptersLeastArea = 560;
constexpr int kChapterRole = Qt::UserRole;
// A chapter title longer than this is a hostile page; the list shows one line each.
constexpr qsizetype kChapterTitleLimit = 200;

} // namespace

void TForm1::buildChapters() {
    Chapters = new QListWidget(this);
    Chapters->setObjectName("Chapters");
    // Keys act on the tabs, as with the main window's buttons.
    Chapters->setFocusPolicy(Qt::NoFocus);
    Chapters->setToolTip("Chapters: a click plays the video from there");
    Chapters->hide();
    connect(Chapters, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { PlayFrom(item->data(kChapterRole).toInt()); });
}

void TForm1::FillChapters(const TAB& t) {
    Chapters->clear();
    for (const Chapter& chapter : t.chapters) {
        QString title = QString::fromStdString(chapter.title).simplified();
        title.truncate(kChapterTitleLimit);
        auto* item = new QListWidgetItem(
            QString::fromStdString(ClockText(chapter.start)) + "  " + title, Chapters);
        item->setData(kChapterRole, chapter.start);
    }
}

QRect TForm1::PlaceChapters(const TAB* t, QRect area) {
    const bool shown = t != nullptr && t->done && !t->failed && t->is_video &&
                       !t->chapters.empty() && area.width() >= kChaptersLeastArea;
    Chapters->setVisible(shown);
    if (!shown)
        return area;
    // Between the rows and the scroll bar, as tall as the list area.
    const int width = std::min(kChaptersWidth, area.width() / 3);
    Chapters->setGeometry(area.right() + 1 - kScrollBarWidth - width, area.top(), width,
                          area.height());
    area.setWidth(area.width() - width);
    return area;
}

bool TForm1::RefusePlay(const VideoMarks& marks) {
    const std::optional<std::string> why = PlayRefusal(marks);
    if (why)
        dialogs().Message(this, QString::fromStdString(*why));
    return why.has_value();
}

void TForm1::PlayOwnVideo(const PlayChoice& choice) {
    const int c = CurrentTab();
    if (c < 0 || !model_.tab(c).is_video || !model_.tab(c).done || model_.PlayerRunning(c))
        return;
    if (RefusePlay(model_.tab(c).marks))
        return;
    StartFailure failure;
    ReportPlayOutcome(model_.PlayWith(c, model_.tab(c).video_code, choice, &failure), failure);
}

void TForm1::PlayFrom(int start) {
    PlayOwnVideo({std::max(0, start), false});
}

} // namespace kivo
