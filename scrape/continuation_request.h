#pragma once
// The POST that fetches a further page of today's site, built from its address.

#include <string>
#include <vector>

namespace kivo {

struct Continuation;

struct PostRequest {
    std::string url;
    std::string body; // JSON
    std::vector<std::string> headers;
};

// SiteOrigin() + the api path; the body holds the client context and the token, as the
// site's own pages send them.
PostRequest ContinuationRequest(const Continuation& continuation);

} // namespace kivo
