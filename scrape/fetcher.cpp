/*
 * Fetches files through a page source, one at a time or spread over several threads, and checks
 * the cache directory. The batch call returns no results, so a file that failed goes unreported
 * there.
 */
#include "scrape/fetcher.h"

#include "model/entities.h"
#include "scrape/cache_dir.h"

#include <algorithm>
#include <thread>

namespace kivo {

std::string FileAddress(std::string_view address) {
    return DecodeEntities(address);
}

FetchResult FetchFile(const PageSource& source, const std::string& name, const std::string& address,
                      bool bypass_cache, const std::atomic<bool>* abort) {
    if (name.empty()) { // the cache would keep it as a page
        FetchResult result;
        result.status = 404;
        result.reason = "No file name.";
        return result;
    }
    PageRequest request;
    request.address = FileAddress(address);
    request.file_name = name;
    request.bypass_cache = bypass_cache;
    request.time_limit = CurrentTimeLimits().file;
    return source.Fetch(request, abort);
}

void FetchFiles(const PageSource& source, const std::vector<FileRequest>& requests,
                bool bypass_cache, const std::atomic<bool>* abort, int parallel) {
    std::atomic<std::size_t> next{0};
    auto fetch = [&] {
        // The shared atomic counter hands each index to exactly one thread, so a slow file holds
        // up only the thread fetching it.
        for (std::size_t i = next++; i < requests.size(); i = next++) {
            if (abort && *abort)
                return;
            FetchFile(source, requests[i].name, requests[i].address, bypass_cache, abort);
        }
    };
    // Six allowed transfers for four requests make four workers: three new threads and the caller.
    // With no requests no thread starts.
    const auto helpers =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(parallel, 1)), requests.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < helpers; ++t)
        threads.emplace_back(fetch);
    fetch(); // the calling thread takes its share
    // The threads use this function's locals by reference, so it must not return before they end.
    for (std::thread& thread : threads)
        thread.join();
}

bool CacheDirReady() {
    return CacheDirTest().empty();
}

std::string CacheDirTest() {
    return PrepareCacheDirProblem(CurrentSourceSettings().cache_dir);
}

} // namespace kivo
