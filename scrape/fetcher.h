#pragma once
// Pages and files through the cache directory, fetched with the built-in HTTPS client
// or the external page downloader. Safe to call from several threads at once.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Overall time limits of one transfer of the built-in client, besides its stall guard: a
// server that drips a byte now and then can never keep a load going.
struct TimeLimits {
    std::chrono::milliseconds page{30000};
    std::chrono::milliseconds file{15000};
};
TimeLimits CurrentTimeLimits();
void SetTimeLimits(TimeLimits limits); // tests shorten them

struct FetchResult {
    int status = 0;   // 200 success, 404 empty address, -5 external downloader left no file,
                      // else the HTTP status (0 when no response arrived)
    std::string text; // empty unless status is 200
    // Why no page came, one short line; empty for a 200.
    std::string reason;
    // Why the page could not be kept in the cache directory; empty when it was, or when
    // nothing needed keeping.
    std::string cache_problem;
};

// abort, when given, is polled during a transfer so a closing tab does not wait for it. A
// transfer ends after the page time limit. A further page of today's site (a continuation
// address) is fetched by POST; a "#..." fragment of the address is neither sent nor part of
// the cache file's name.
FetchResult FetchPage(const std::string& address, bool bypass_cache,
                      const std::atomic<bool>* abort = nullptr);

// The address FetchFile fetches for address: a picture's address is kept as the page's
// markup writes it ("&amp;" for "&"), so its references are decoded.
std::string FileAddress(std::string_view address);

// Stores FileAddress(address)'s content in the cache under name (after entity decoding). When
// buffer is given it receives the bytes (from the cache or the network).
// A positive time_limit bounds a transfer of the built-in client; else the file time limit
// does.
void FetchFile(const std::string& name, const std::string& address, std::string* buffer,
               bool bypass_cache, const std::atomic<bool>* abort = nullptr,
               std::chrono::milliseconds time_limit = {});

struct FileRequest {
    std::string name;
    std::string address;
};

// FetchFile for each request (no buffer), at most `parallel` transfers at a time over the
// shared connections; returns when every one has ended. abort stops them all.
void FetchFiles(const std::vector<FileRequest>& requests, bool bypass_cache,
                const std::atomic<bool>* abort = nullptr, int parallel = 6);

// The cached copy of a file stored by FetchFile, without fetching it.
std::optional<std::string> CachedFile(const std::string& name);

// Runs the page downloader template for address; target receives the file only when the
// command exits with 0. Only http and https addresses are handed to it.
void RunDownloaderCommand(const std::string& address, const std::string& target);

// Makes sure the cache directory exists, is safe to use and can be written.
bool CacheDirReady();
// The same test; returns why it failed in a few words, empty when it passed.
std::string CacheDirTest();

// Cache path of a page address: cache directory + lower-case hex MD5 of the address without
// its fragment.
std::string PageCachePath(const std::string& address);

} // namespace kivo
