#pragma once
// Where pages come from: the built-in HTTPS client or the external page downloader, with the
// cache directory in front. Each source gets the settings it needs when it is made, so no
// fetch looks at the settings the Prefs window edits. Every source may be used from several
// threads at once.

#include "scrape/continuation_request.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

struct SettingsValues;

// Overall time limits of one transfer of the built-in client, besides its stall guard: a
// server that drips a byte now and then can never keep a load going.
struct TimeLimits {
    std::chrono::milliseconds page{30000};
    std::chrono::milliseconds file{15000};
};
TimeLimits CurrentTimeLimits();
void SetTimeLimits(TimeLimits limits); // tests shorten them

struct FetchResult {
    int status = 0;   // 200 success, 404 empty address (or a file name outside the cache),
                      // -5 external downloader left no file, else the HTTP status (0 when no
                      // response arrived)
    std::string text; // empty unless status is 200
    // Why no page came, one short line; empty for a 200.
    std::string reason;
    // Why the page could not be kept in the cache directory; empty when it was, or when
    // nothing needed keeping.
    std::string cache_problem;
    // Seconds the site asked us to wait before the next request; 0 when it did not say.
    long long retry_after = 0;
};

// What fetching needs of the settings.
struct SourceSettings {
    std::string cache_dir; // TMP: files are named cache_dir + name; empty keeps nothing
    std::string edl;       // the external page downloader's template
    bool use_ext_downloader = false;
};
SourceSettings SourceSettingsOf(const SettingsValues& values);
// The settings as the Prefs window left them, for a caller that was given none.
SourceSettings CurrentSourceSettings();

struct PageRequest {
    // What the page is known by: a GET fetches it, and it names the cache file.
    std::string address;
    // Sent instead of a GET of address: a further page of today's site.
    std::optional<PostRequest> post;
    // A file taken from a page (a thumbnail) is cached under this name, entity-decoded,
    // instead of under the digest of its address.
    std::string file_name;
    bool bypass_cache = false; // fetch even when the cache holds a copy, then replace it
    // A positive limit bounds the transfer of the built-in client instead of the page limit.
    std::chrono::milliseconds time_limit{};
};

// The request for a page's address: its "#..." fragment is neither sent nor part of the cache
// file's name, and a further page of today's site (a continuation address) is a POST.
PageRequest PageRequestFor(const std::string& page_address, bool bypass_cache = false);

class PageSource {
public:
    virtual ~PageSource() = default;

    // An empty address is a 404 without any transfer. abort, when given, is polled during a
    // transfer so a closing tab does not wait for it.
    FetchResult Fetch(const PageRequest& request, const std::atomic<bool>* abort = nullptr) const;

protected:
    virtual FetchResult fetch(const PageRequest& request, const std::atomic<bool>* abort) const = 0;
};

// The built-in HTTPS client; its connections are shared by every source of the process.
class SiteClient : public PageSource {
protected:
    FetchResult fetch(const PageRequest& request, const std::atomic<bool>* abort) const override;
};

// Runs the page downloader template into a file of its own in the cache folder and hands
// over what a run that exited with 0 left there. Only http and https addresses reach the
// command. Its template can only fetch an address, so a POST goes to posts.
class ExternalDownloader : public PageSource {
public:
    explicit ExternalDownloader(SourceSettings settings, std::shared_ptr<const PageSource> posts =
                                                             std::make_shared<SiteClient>());

protected:
    FetchResult fetch(const PageRequest& request, const std::atomic<bool>* abort) const override;

private:
    const SourceSettings settings_;
    const std::shared_ptr<const PageSource> posts_;
};

// The cache directory in front of another source: a copy there answers unless the request
// bypasses it, and a 200 of the inner source is stored (through a temporary name). A copy is
// read only from a directory nobody else could have slipped files into.
class CachedSource : public PageSource {
public:
    CachedSource(std::string cache_dir, std::shared_ptr<const PageSource> inner);

    // The cache file of a request; nullopt when its file name would not name a file directly
    // inside the directory.
    std::optional<std::string> PathOf(const PageRequest& request) const;

protected:
    FetchResult fetch(const PageRequest& request, const std::atomic<bool>* abort) const override;

private:
    const std::string cache_dir_;
    const std::shared_ptr<const PageSource> inner_;
};

// The cache in front of the built-in client, or of the external page downloader when the
// settings say so.
std::shared_ptr<const PageSource> MakePageSource(const SourceSettings& settings);

// Cache path of a page address: cache_dir + lower-case hex MD5 of the address without its
// fragment.
std::string PageCachePath(const std::string& cache_dir, const std::string& address);

} // namespace kivo
