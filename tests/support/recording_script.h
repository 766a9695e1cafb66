#pragma once
// Small shell scripts that stand in for players and downloaders and write down how they
// were started.

#include <QString>
#include <QStringList>

namespace kivo::test {

class RecordingScript {
public:
    // Creates an executable script at path. When run it writes its process id, its working
    // directory and its arguments to record_path (which appears only once complete), then
    // runs tail (shell lines, e.g. "exec sleep 30" to keep running under the same pid).
    RecordingScript(const QString& path, const QString& record_path, const QString& tail = {});

    const QString& path() const { return path_; }
    // Waits up to five seconds for the record; false when none appeared.
    bool WaitForRecord() const;
    bool HasRecord() const;
    qint64 Pid() const;
    QString WorkingDir() const;
    QStringList Arguments() const;
    void ClearRecord() const;

private:
    QStringList Fields() const;

    QString path_;
    QString record_path_;
};

} // namespace kivo::test
