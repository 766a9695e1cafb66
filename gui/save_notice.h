#pragma once
// What the user is told about reading and saving the state files.

#include "model/statefile.h"

#include <QString>
#include <vector>

class QWidget;

namespace kivo {

// A save that keeps failing (a full disk, a read-only home) is reported once, not at every
// attempt, until a save succeeds again.
class SaveNotice {
public:
    explicit SaveNotice(QString message) : message_(std::move(message)) {}
    void Saved(QWidget* parent, bool ok);

private:
    QString message_;
    bool shown_ = false;
};

// A line for each state file that did not read whole: the file, and where it is kept or will
// be before it is written again. Empty when there is none.
QString UnreadFilesMessage(const std::vector<UnreadFile>& files);
// Shows that in one message, when there is anything to say.
void ReportUnreadFiles(QWidget* parent, const std::vector<UnreadFile>& files);

} // namespace kivo
