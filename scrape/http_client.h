#pragma once
// The built-in HTTPS client: one GET or POST, a status and a 200 body back, or why there is
// none.
// Safe to call from several threads at once; connections are reused between calls.

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace kivo {

struct HttpResult {
    int status = 0;     // HTTP status, 0 when no complete response arrived
    std::string body;   // empty unless status is 200
    std::string reason; // why no page came, one short line; empty for a 200
    // Seconds the server asked us to wait (Retry-After of a 429 or 503); 0 when it did not.
    long long retry_after = 0;
};

// Every request says what a desktop browser says (user agent, English, the consent cookie),
// so the site serves its page rather than a consent page. Redirects are not followed. abort,
// when given, is polled during the transfer and ends it early (status 0); so does a positive
// time_limit once the whole transfer has taken that long.
HttpResult HttpGet(const std::string& address, const std::atomic<bool>* abort = nullptr,
                   std::chrono::milliseconds time_limit = {});

// A POST of body, with these header lines ("Name: value") besides the ones of every request.
HttpResult HttpPost(const std::string& address, const std::string& body,
                    const std::vector<std::string>& headers,
                    const std::atomic<bool>* abort = nullptr,
                    std::chrono::milliseconds time_limit = {});

} // namespace kivo
