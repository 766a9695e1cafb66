#pragma once
// Pages and files through the cache directory, fetched with the built-in HTTPS client
// or the external page downloader. Safe to call from several threads at once.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace kivo {

struct FetchResult {
    int status = 0;   // 200 success, 404 empty address, -5 external downloader left no file,
                      // else the HTTP status (0 when no response arrived)
    std::string text; // empty unless status is 200
};

// abort, when given, is polled during a transfer so a closing tab does not wait for it.
FetchResult FetchPage(const std::string& address, bool bypass_cache,
                      const std::atomic<bool>* abort = nullptr);

// Stores address's content in the cache under name (after entity decoding). When buffer is
// given it receives the bytes (from the cache or the network).
// A positive time_limit bounds a transfer of the built-in client.
void FetchFile(const std::string& name, const std::string& address, std::string* buffer,
               bool bypass_cache, const std::atomic<bool>* abort = nullptr,
               std::chrono::milliseconds time_limit = {});

// The cached copy of a file stored by FetchFile, without fetching it.
std::optional<std::string> CachedFile(const std::string& name);

// Runs the page downloader template for address; target receives the file only when the
// command exits with 0. Only http and https addresses are handed to it.
void RunDownloaderCommand(const std::string& address, const std::string& target);

// Makes sure the cache directory exists, is safe to use and can be written.
bool CacheDirReady();

// Cache path of a page address: cache directory + lower-case hex MD5 of the address.
std::string PageCachePath(const std::string& address);

} // namespace kivo
