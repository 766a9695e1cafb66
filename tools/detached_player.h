#pragma once
// A player that outlives the program: started detached and followed by its process id.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kivo {

class DetachedPlayer {
public:
    // False when the process could not be started.
    bool Start(const QString& program, const QStringList& arguments);
    bool Running() const;
    // SIGTERM, then SIGKILL when it is still there right after.
    void Terminate();
    pid_t pid() const { return pid_; }

private:
    // The pid together with the process's start time, so a reused pid is never taken for
    // our player (and never sent a signal).
    pid_t pid_ = 0;
    unsigned long long start_time_ = 0;
};

} // namespace kivo
