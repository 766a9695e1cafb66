#include "scrape/fetcher.h"

#include "model/settings.h"
#include "model/web_address.h"
#include "scrape/cache_dir.h"
#include "scrape/downloader_command.h"
#include "scrape/htmltext.h"
#include "scrape/http_client.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <atomic>
#include <sys/stat.h>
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
void RunDownloader(const SettingsValues& settings, const std::string& address,
                   const std::string& target) {
    // Anything else could reach the command as one of its options ("--input-file=...").
    if (!IsWebAddress(address) || !PrepareCacheDir(settings.tmp))
        return;
    static std::atomic<unsigned> serial{0};
    const std::string temp =
        target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int status = RunAndWait(BuildDownloaderCommand(settings.edl, address, temp));
    struct stat info {};
    const bool written = ::lstat(temp.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!(status == 0 && written && ::rename(temp.c_str(), target.c_str()) == 0))
        ::unlink(temp.c_str());
}

} // namespace

FetchResult FetchPage(const std::string& address, bool bypass_cache,
                      const std::atomic<bool>* abort) {
    FetchResult result;
    if (address.empty()) {
        result.status = 404;
        return result;
    }
    const SettingsValues settings = SettingsStore::instance().get();
    const std::string path = settings.tmp + Md5Hex(address);

    if (!bypass_cache) {
        if (auto cached = ReadCached(settings, path)) {
            result.status = 200;
            result.text = std::move(*cached);
            return result;
        }
    }

    if (settings.use_ext_downloader) {
        result.status = -5;
        RunDownloader(settings, address, path);
        if (auto fetched = ReadCached(settings, path)) {
            result.status = 200;
            result.text = std::move(*fetched);
        }
        return result;
    }

    HttpResult response = HttpGet(address, abort);
    result.status = response.status;
    if (response.status == 200) {
        // Not being able to cache the page does not make the fetch fail.
        if (PrepareCacheDir(settings.tmp))
            WriteCacheFile(path, response.body);
        result.text = std::move(response.body);
    }
    return result;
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
    const std::string decoded_address = DecodeEntities(address);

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
    HttpResult response = HttpGet(decoded_address, abort, time_limit);
    if (response.status == 200 && PrepareCacheDir(settings.tmp))
        WriteCacheFile(*path, response.body);
    if (buffer)
        *buffer = std::move(response.body);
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
    return PrepareCacheDir(SettingsStore::instance().tmp());
}

std::string PageCachePath(const std::string& address) {
    return SettingsStore::instance().tmp() + Md5Hex(address);
}

} // namespace kivo
