#include "model/web_address.h"
#include "scrape/cache_dir.h"
#include "scrape/downloader_command.h"
#include "scrape/page_source.h"

#include <unistd.h>

namespace kivo {

ExternalDownloader::ExternalDownloader(SourceSettings settings,
                                       std::shared_ptr<const PageSource> posts)
    : settings_(std::move(settings)), posts_(std::move(posts)) {}

FetchResult ExternalDownloader::fetch(const PageRequest& request,
                                      const std::atomic<bool>* abort) const {
    if (request.post)
        return posts_->Fetch(request, abort);
    FetchResult result;
    result.status = -5;
    // Anything else could reach the command as one of its options ("--input-file=...").
    if (!IsWebAddress(request.address)) {
        result.reason = "The external page downloader (EDL) takes only http and https addresses.";
        return result;
    }
    result.cache_problem = PrepareCacheDirProblem(settings_.cache_dir);
    if (!result.cache_problem.empty()) {
        result.reason = "The external page downloader (EDL) needs a usable cache folder (TMP).";
        return result;
    }
    // The command writes to a name of its own, and only the file of a run that succeeded
    // counts: wget -O leaves an empty file behind when it fails.
    static std::atomic<unsigned> serial{0};
    const std::string target = CacheFolder(settings_.cache_dir) + ".part-edl-" +
                               std::to_string(::getpid()) + "-" +
                               std::to_string(serial.fetch_add(1));
    std::optional<std::string> page;
    if (RunAndWait(BuildDownloaderCommand(settings_.edl, request.address, target)) == 0)
        page = ReadCacheFile(target);
    ::unlink(target.c_str());
    if (!page) {
        result.reason = "The external page downloader (EDL) left no page.";
        return result;
    }
    result.status = 200;
    result.text = std::move(*page);
    return result;
}

} // namespace kivo
