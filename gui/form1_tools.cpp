// The player and download commands of the main window: the model runs them, the window asks
// for the file and says what went wrong.

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "gui/messages.h"
#include "model/site.h"
#include "tools/download.h"

#include <QDir>
#include <QStandardPaths>

namespace kivo {

namespace {

// Where a download is saved unless the user picks another folder: the Downloads folder, or
// the home folder when there is none.
QString DownloadFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

} // namespace

void TForm1::ReportPlayOutcome(PlayOutcome outcome, const StartFailure& failure) {
    if (outcome == PlayOutcome::StartFailed)
        dialogs().Message(
            this, StartFailureMessage("Could not start external player.", failure, kPlayerSetting));
}

void TForm1::DownloadVideo(int tab, const std::string& code, const std::string& title) {
    const std::uint64_t id = model_.tab(tab).id;
    const std::string name = SuggestedFileName(title.empty() ? VideoId(code) : title);
    const QString chosen =
        dialogs().SaveFileName(this, QDir(DownloadFolder()).filePath(QString::fromStdString(name)));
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
