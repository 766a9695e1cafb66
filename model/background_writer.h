#pragma once
// Writes one file on a thread of its own, so the caller never waits for the disk.

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kivo {

// Each write replaces the file atomically, in the order they were asked for. Only the newest
// content matters: one asked for while an older one still waits takes its place, so the last
// content always wins and a slow disk never builds up a queue.
class BackgroundWriter {
public:
    // done runs on the writer thread after every write, with whether it succeeded.
    BackgroundWriter(QString path, std::function<void(bool written)> done);
    // Writes what still waits, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Write(std::string content);
    // Returns once everything asked for so far is written.
    void Flush();

private:
    void Run();

    const QString path_;
    const std::function<void(bool)> done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kivo
