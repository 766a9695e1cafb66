#pragma once
// What the user is told about saving the state files.

#include <QString>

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

// Tells where a state file that had not read whole was kept; nothing when kept_as is empty.
void ReportKept(QWidget* parent, const QString& path, const QString& kept_as);

} // namespace kivo
