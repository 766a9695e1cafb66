#include "gui/save_notice.h"

#include "gui/dialogs.h"

namespace kivo {

void SaveNotice::Saved(QWidget* parent, bool ok) {
    if (ok) {
        shown_ = false;
        return;
    }
    if (shown_)
        return;
    shown_ = true;
    dialogs().Message(parent, message_);
}

void ReportKept(QWidget* parent, const QString& path, const QString& kept_as) {
    if (!kept_as.isEmpty())
        dialogs().Message(
            parent, QString("Could not read all of %1; it was kept as %2.").arg(path, kept_as));
}

} // namespace kivo
