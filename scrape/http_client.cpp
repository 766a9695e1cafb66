#include "scrape/http_client.h"

#include "scrape/transfer_failure.h"

#include <array>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>

namespace kivo {

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kStallSeconds = 30;
constexpr std::size_t kMaxBody = 64u * 1024u * 1024u;
constexpr std::size_t kMaxRedirectBody = 64u * 1024u;
// Sizes the shared connection cache: above the transfers that can be in flight at once, so a
// returned connection never closes another that is still good for reuse.
constexpr long kMaxConnections = 64;

// One share for the whole process so connections, DNS answers and TLS sessions are reused
// by every thread; libcurl needs real locks around each shared part.
class Share {
public:
    Share() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle_ = curl_share_init();
        curl_share_setopt(handle_, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(handle_, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(handle_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    // Never cleaned up: threads may still be fetching while static objects are destroyed.
    CURLSH* handle() const { return handle_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Share*>(self)->mutexFor(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Share*>(self)->mutexFor(data).unlock();
    }
    std::mutex& mutexFor(curl_lock_data data) {
        auto index = static_cast<std::size_t>(data);
        return mutexes_[index < mutexes_.size() ? index : 0];
    }

    CURLSH* handle_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

CURLSH* SharedHandle() {
    static Share* share = new Share; // thread-safe one-time init, deliberately leaked
    return share->handle();
}

struct Transfer {
    CURL* easy = nullptr;
    std::string body;
    const std::atomic<bool>* abort = nullptr;
    bool too_large = false;
    std::size_t discarded = 0;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    size_t bytes = size * count;
    if (status != 200) {
        // A redirect's small body is read to its end, so libcurl says where it points.
        transfer->discarded += bytes;
        if (status >= 300 && status < 400 && transfer->discarded <= kMaxRedirectBody)
            return bytes;
        return 0; // the body of a failure is of no use: stop reading it
    }
    if (transfer->body.size() + bytes > kMaxBody) {
        transfer->too_large = true;
        return 0;
    }
    if (transfer->body.empty()) {
        // Grown by doubling, a big page would need its old and new buffer at once.
        curl_off_t length = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::size_t>(length) <= kMaxBody)
            transfer->body.reserve(static_cast<std::size_t>(length));
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->abort && transfer->abort->load() ? 1 : 0;
}

// How often a transfer that can be aborted looks at its flag while it waits for the server.
constexpr int kAbortPollMs = 50;

// libcurl calls the progress function of an idle transfer only once a second, so a closed tab
// would keep its stalled transfer (and whoever waits for it) for up to a second. A transfer
// that can be aborted runs on a multi handle of its own, polled in short steps instead.
CURLcode Run(CURL* easy, const std::atomic<bool>* abort) {
    if (!abort)
        return curl_easy_perform(easy);
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    // A transfer on a multi handle gives its connection back under the multi handle's limit,
    // not its own: by default four, which would close the shared cache's other connections.
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kMaxConnections);
    CURLcode code = CURLE_OK;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_OUT_OF_MEMORY;
    }
    for (int running = 1; running;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    code = message->data.result;
            break;
        }
        if (abort->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, kAbortPollMs, nullptr) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return code;
}

// What a desktop browser sends; without the consent cookie the site answers with its
// cookie consent page instead of the page asked for.
constexpr const char* kUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";
constexpr const char* kCommonHeaders[] = {
    "Accept:", // libcurl's own "Accept: */*" is left out
    "Accept-Language: en",
    "Cookie: SOCS=CAE=",
};

TransferFacts FactsOf(CURL* easy, CURLcode code, long status, const Transfer& transfer,
                      std::chrono::milliseconds time_limit) {
    TransferFacts facts;
    facts.code = code;
    facts.status = status;
    long os_errno = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_errno);
    facts.os_errno = static_cast<int>(os_errno);
    curl_off_t ready_us = 0, total_us = 0;
    curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &ready_us);
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &total_us);
    facts.connected = ready_us > 0;
    facts.elapsed_ms = total_us / 1000;
    facts.time_limit_ms = time_limit.count();
    facts.connect_timeout_s = kConnectTimeoutSeconds;
    facts.stall_s = kStallSeconds;
    facts.too_large = transfer.too_large;
    if (char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        facts.redirect = location;
    return facts;
}

HttpResult Perform(const std::string& address, const std::string* post_body,
                   const std::vector<std::string>& extra_headers, const std::atomic<bool>* abort,
                   std::chrono::milliseconds time_limit) {
    HttpResult result;
    CURLSH* share = SharedHandle();
    CURL* easy = curl_easy_init();
    if (!easy) {
        result.reason = "Could not start a transfer.";
        return result;
    }

    Transfer transfer;
    transfer.easy = easy;
    transfer.abort = abort;

    curl_slist* headers = nullptr;
    for (const char* line : kCommonHeaders)
        headers = curl_slist_append(headers, line);
    for (const std::string& line : extra_headers)
        headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_MAXCONNECTS, kMaxConnections);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    if (post_body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(post_body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, post_body->data());
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (time_limit.count() > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBody));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    if (const char* ca_file = std::getenv("SSL_CERT_FILE"); ca_file && *ca_file)
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file);
    char error_text[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);

    CURLcode code = Run(easy, abort);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    TransferFacts facts = FactsOf(easy, code, status, transfer, time_limit);
    facts.detail = error_text;
    curl_off_t retry_after = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK && retry_after > 0)
        result.retry_after = static_cast<long long>(retry_after);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    // A 200 whose body did not arrive whole (aborted, stalled, too large) is no page.
    if (status == 200 && code != CURLE_OK)
        status = 0;
    result.status = static_cast<int>(status);
    if (result.status == 200)
        result.body = std::move(transfer.body);
    else
        result.reason = DescribeTransferFailure(address, facts);
    return result;
}

} // namespace

HttpResult HttpGet(const std::string& address, const std::atomic<bool>* abort,
                   std::chrono::milliseconds time_limit) {
    return Perform(address, nullptr, {}, abort, time_limit);
}

HttpResult HttpPost(const std::string& address, const std::string& body,
                    const std::vector<std::string>& headers, const std::atomic<bool>* abort,
                    std::chrono::milliseconds time_limit) {
    return Perform(address, &body, headers, abort, time_limit);
}

} // namespace kivo
