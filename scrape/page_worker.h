#pragma once
// Worker threads that load one page each. A worker never touches a tab record: it builds a
// LoadOutcome privately and hands it to the GUI thread, which applies it to the tab with the
// worker's tab identity (if that tab still exists).

#include "model/records.h"

#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kivo {

class PageSource;

// KIVO_DEBUG=1 in the environment: every page loaded says on standard error what it held.
bool DebugLogOn();
// "kivo: page ADDRESS: N rows; skipped KIND xN ...", or "failed (REASON)".
std::string PageLogLine(const std::string& address, const PageResult& page);

struct LoadOutcome {
    std::uint64_t tab = 0;    // identity of the tab the load was started for
    std::uint64_t serial = 0; // which load of that tab this is
    bool is_video = false;
    std::string address; // listing address or watch code
    bool history_nav = false;
    bool fetched = false; // the fetch returned (a fresh load then adds a history entry)
    PageResult result;
    std::string cache_problem; // why the page could not be cached, empty when it was
};

class PageWorker : public QThread {
public:
    // Thumbnail transfers of one load at a time.
    static constexpr int kThumbnailTransfers = 6;

    using Deliver = std::function<void(LoadOutcome)>;

    // The page and its thumbnails come from source; without one, from a source made with
    // the settings of the moment.
    PageWorker(bool is_video, std::uint64_t tab, std::uint64_t serial, std::string address,
               bool history_nav, bool bypass_cache, Deliver deliver,
               std::shared_ptr<const PageSource> source = nullptr);

    const std::uint64_t tab; // tab identity, stable across moves and closes
    const std::string address;
    std::atomic<bool> abort{false};
    const bool history_nav;
    const bool bypass_cache;

    bool loadsInto(std::uint64_t tab_id) const { return tab == tab_id && !isFinished(); }

protected:
    void run() override;

private:
    void load(LoadOutcome& out);
    void FetchThumbnails(const LoadOutcome& out);

    const bool is_video_;
    const std::uint64_t serial_;
    Deliver deliver_;
    const std::shared_ptr<const PageSource> source_;
};

class TSearchThread : public PageWorker {
public:
    TSearchThread(std::uint64_t tab, std::uint64_t serial, std::string address, bool history_nav,
                  bool bypass_cache, Deliver deliver,
                  std::shared_ptr<const PageSource> source = nullptr)
        : PageWorker(false, tab, serial, std::move(address), history_nav, bypass_cache,
                     std::move(deliver), std::move(source)) {}
};

class TVideoThread : public PageWorker {
public:
    TVideoThread(std::uint64_t tab, std::uint64_t serial, std::string address, bool history_nav,
                 bool bypass_cache, Deliver deliver,
                 std::shared_ptr<const PageSource> source = nullptr)
        : PageWorker(true, tab, serial, std::move(address), history_nav, bypass_cache,
                     std::move(deliver), std::move(source)) {}
};

} // namespace kivo
