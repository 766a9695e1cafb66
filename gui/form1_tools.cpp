// The player and download commands of the main window: the model runs them, the window asks
// for the file and says what went wrong.

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "gui/messages.h"
#include "tools/download.h"

namespace kivo {

void TForm1::ReportPlayOutcome(PlayOutcome outcome, const StartFailure& failure) {
    if (outcome == PlayOutcome::StartFailed)
        dialogs().Message(
            this, StartFailureMessage("Could not start external player.", failure, kPlayerSetting));
}

void TForm1::DownloadVideo(int tab, const std::string& code, const std::string& title) {
    const std::uint64_t id = model_.tab(tab).id;
    const QString chosen =
        dialogs().SaveFileName(this, QString::fromStdString(SuggestedFileName(title)));
    // The dialog ran the event loop: the tab may have moved or gone meanwhile.
    tab = model_.IndexOf(id);
    if (chosen.isEmpty() || tab < 0)
        return;
    StartFailure failure;
    if (!model_.StartDownload(tab, code, chosen.toStdString(), &failure))
        dialogs().Message(this, StartFailureMessage("Could not start external downloader.", failure,
                                                    kDownloaderSetting));
}

} // namespace kivo
