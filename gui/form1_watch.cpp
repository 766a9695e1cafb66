// Playing the watch page's own video: from a second or sound only, and the refusal to start the
// player for a video it could not play.

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "model/video_marks.h"

#include <algorithm>

namespace kivo {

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
