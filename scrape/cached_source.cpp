#include "model/continuation.h"
#include "scrape/cache_dir.h"
#include "scrape/page_source.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace kivo {

std::string PageCachePath(const std::string& cache_dir, const std::string& address) {
    const std::string fetched = FetchAddress(address);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(fetched.data(), fetched.size()), QCryptographicHash::Md5);
    return cache_dir + digest.toHex().toStdString();
}

CachedSource::CachedSource(std::string cache_dir, std::shared_ptr<const PageSource> inner)
    : cache_dir_(std::move(cache_dir)), inner_(std::move(inner)) {}

std::optional<std::string> CachedSource::PathOf(const PageRequest& request) const {
    if (!request.file_name.empty())
        return FileCachePath(cache_dir_, request.file_name);
    return PageCachePath(cache_dir_, request.address);
}

FetchResult CachedSource::fetch(const PageRequest& request, const std::atomic<bool>* abort) const {
    const std::optional<std::string> path = PathOf(request);
    if (!path) {
        FetchResult result;
        result.status = 404;
        result.reason = "The file's name names no file in the cache folder.";
        return result;
    }
    if (!request.bypass_cache && CacheDirSafe(cache_dir_)) {
        if (std::optional<std::string> cached = ReadCacheFile(*path)) {
            FetchResult result;
            result.status = 200;
            result.text = std::move(*cached);
            return result;
        }
    }
    FetchResult result = inner_->Fetch(request, abort);
    // A failure stores nothing: it must neither cache an empty page nor replace a good one.
    // Not being able to cache the page does not make the fetch fail.
    if (result.status == 200 && result.cache_problem.empty()) {
        result.cache_problem = PrepareCacheDirProblem(cache_dir_);
        if (result.cache_problem.empty() && !WriteCacheFile(*path, result.text))
            result.cache_problem = "cannot be written";
    }
    return result;
}

} // namespace kivo
