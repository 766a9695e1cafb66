#include "scrape/fetcher.h"

#include "model/continuation.h"
#include "model/entities.h"
#include "model/settings.h"
#include "model/web_address.h"
#include "scrape/cache_dir.h"
#include "scrape/continuation_request.h"
#include "scrape/downloader_command.h"
#include "scrape/http_client.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kivo {

namespace {

std::string Md5Hex(const std::string& text) {
    QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(text.data(), text.size()), QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

// Cached content, but only from a directory nobody else could have slipped files into.
std::optional<std::string> ReadCached(const SettingsValues& settings, const std::string& path) {
    if (!CacheDirSafe(settings.tmp))
        return std::nullopt;
    return ReadCacheFile(path);
}

// The command writes to a name of its own, and only a run that succeeded puts its file in
// place: a failing downloader (wget -O leaves an empty file behind) must neither cache an
// empty page nor replace a good one, and a reader never sees half a file.
// Returns why the cache directory could not take the file, empty when it could.
std::string RunDownloader(const SettingsValues& settings, const std::string& address,
                          const std::string& target) {
    // Anything else could reach the command as one of its options ("--input-file=...").
    if (!IsWebAddress(address))
        return {};
    if (std::string problem = PrepareCacheDirProblem(settings.tmp); !problem.empty())
        return problem;
    static std::atomic<unsigned> serial{0};
    const std::string temp =
        target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int status = RunAndWait(BuildDownloaderCommand(settings.edl, address, temp));
    struct stat info {};
    const bool written = ::lstat(temp.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!(status == 0 && written && ::rename(temp.c_str(), target.c_str()) == 0))
        ::unlink(temp.c_str());
    return {};
}

std::mutex limits_mutex;
TimeLimits limits;

} // namespace

TimeLimits CurrentTimeLimits() {
    std::lock_guard lock(limits_mutex);
    return limits;
}

void SetTimeLimits(TimeLimits new_limits) {
    std::lock_guard lock(limits_mutex);
    limits = new_limits;
}

FetchResult FetchPage(const std::string& page_address, bool bypass_cache,
                      const std::atomic<bool>* abort) {
    FetchResult result;
    // Chunks of one page ("#rows=") share its request and its cache file.
    const std::string address = FetchAddress(page_address);
    if (address.empty()) {
        result.status = 404;
        result.reason = "No address.";
        return result;
    }
    const SettingsValues settings = SettingsStore::instance().get();
    const std::string path = settings.tmp + Md5Hex(address);
    const std::optional<Continuation> continuation = ParseContinuationAddress(address);

    if (!bypass_cache) {
        if (auto cached = ReadCached(settings, path)) {
            result.status = 200;
            result.text = std::move(*cached);
            return result;
        }
    }

    // The page downloader's template can only fetch an address, so further pages of today's
    // site, which are POSTs, always go through the built-in client.
    if (settings.use_ext_downloader && !continuation) {
        result.status = -5;
        result.cache_problem = RunDownloader(settings, address, path);
        if (auto fetched = ReadCached(settings, path)) {
            result.status = 200;
            result.text = std::move(*fetched);
        } else {
            result.reason = result.cache_problem.empty()
                                ? "The external page downloader (EDL) left no page."
                                : "The external page downloader (EDL) needs a usable cache "
                                  "folder (TMP).";
        }
        return result;
    }

    HttpResult response;
    const std::chrono::milliseconds time_limit = CurrentTimeLimits().page;
    if (continuation) {
        const PostRequest request = ContinuationRequest(*continuation);
        response = HttpPost(request.url, request.body, request.headers, abort, time_limit);
    } else {
        response = HttpGet(address, abort, time_limit);
    }
    result.status = response.status;
    result.reason = std::move(response.reason);
    if (response.status == 200) {
        // Not being able to cache the page does not make the fetch fail.
        result.cache_problem = PrepareCacheDirProblem(settings.tmp);
        if (result.cache_problem.empty())
            WriteCacheFile(path, response.body);
        result.text = std::move(response.body);
    }
    return result;
}

std::string FileAddress(std::string_view address) {
    return DecodeEntities(address);
}

void FetchFile(const std::string& name, const std::string& address, std::string* buffer,
               bool bypass_cache, const std::atomic<bool>* abort,
               std::chrono::milliseconds time_limit) {
    if (address.empty() || name.empty())
        return;
    const SettingsValues settings = SettingsStore::instance().get();
    const auto path = FileCachePath(settings.tmp, name);
    if (!path)
        return;
    const std::string decoded_address = FileAddress(address);

    if (!bypass_cache) {
        if (auto cached = ReadCached(settings, *path)) {
            if (buffer)
                *buffer = std::move(*cached);
            return;
        }
    }

    if (settings.use_ext_downloader) {
        RunDownloader(settings, decoded_address, *path);
        if (buffer) {
            if (auto fetched = ReadCached(settings, *path))
                *buffer = std::move(*fetched);
        }
        return;
    }

    // A failed request stores nothing: an empty file would hide the picture until a refresh.
    if (time_limit.count() <= 0)
        time_limit = CurrentTimeLimits().file;
    HttpResult response = HttpGet(decoded_address, abort, time_limit);
    if (response.status == 200 && PrepareCacheDir(settings.tmp))
        WriteCacheFile(*path, response.body);
    if (buffer)
        *buffer = std::move(response.body);
}

void FetchFiles(const std::vector<FileRequest>& requests, bool bypass_cache,
                const std::atomic<bool>* abort, int parallel) {
    std::atomic<std::size_t> next{0};
    auto fetch = [&] {
        for (std::size_t i = next++; i < requests.size(); i = next++) {
            if (abort && *abort)
                return;
            FetchFile(requests[i].name, requests[i].address, nullptr, bypass_cache, abort);
        }
    };
    const auto helpers =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(parallel, 1)), requests.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < helpers; ++t)
        threads.emplace_back(fetch);
    fetch(); // the calling thread takes its share
    for (std::thread& thread : threads)
        thread.join();
}

std::optional<std::string> CachedFile(const std::string& name) {
    const SettingsValues settings = SettingsStore::instance().get();
    const auto path = FileCachePath(settings.tmp, name);
    if (!path)
        return std::nullopt;
    return ReadCached(settings, *path);
}

void RunDownloaderCommand(const std::string& address, const std::string& target) {
    RunDownloader(SettingsStore::instance().get(), address, target);
}

bool CacheDirReady() {
    return CacheDirTest().empty();
}

std::string CacheDirTest() {
    return PrepareCacheDirProblem(SettingsStore::instance().tmp());
}

std::string PageCachePath(const std::string& address) {
    return SettingsStore::instance().tmp() + Md5Hex(FetchAddress(address));
}

} // namespace kivo
