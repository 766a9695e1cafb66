#pragma once
// A player that outlives the program: started detached and followed by its process id.

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;

namespace kivo {

class DetachedPlayer : public QObject {
    Q_OBJECT
public:
    explicit DetachedPlayer(QObject* parent = nullptr);
    ~DetachedPlayer() override;

    // False when the process could not be started.
    bool Start(const QString& program, const QStringList& arguments);
    bool Running() const;
    // SIGTERM, then SIGKILL when it is still there 100 ms later; returns at once.
    void Terminate();
    pid_t pid() const { return pid_; }

signals:
    // The player that Start started has ended (it is not our child: the kernel says so
    // through a process descriptor).
    void ended();

private:
    void Watch();
    void StopWatching();

    int pidfd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    // The pid together with the process's start time, so a reused pid is never taken for
    // our player (and never sent a signal).
    pid_t pid_ = 0;
    unsigned long long start_time_ = 0;
};

} // namespace kivo
