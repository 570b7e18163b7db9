#pragma once
// Blocking HTTP(S) requests. One call is one request on a fresh connection,
// through the system's proxy (on Linux the variables that curl reads, on
// Windows the user's settings), except to this machine's loopback, which is
// always reached directly (loopback_host.h).

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace kv::platform {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // absolute; used exactly as given
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;  // POST body; nullopt sends an empty body
    // Bounds the wait for the response head, then, counted afresh, the body.
    std::chrono::milliseconds head_timeout{10'000};
    std::chrono::milliseconds body_timeout{10'000};
    // Extra trust anchor (PEM file) on top of the system's store; tests only.
    std::string ca_file;
    // A body longer than this counts as unreadable.
    std::size_t max_body_bytes = std::size_t{64} << 20;
    // Read the body only for a 2xx status; other bodies are never read.
    bool read_body_on_success_only = true;
    // Return as soon as the head is in: the body is never read, whatever the
    // status, and its failures cannot fail the request.
    bool skip_body = false;

    // Whether the body of a response with `status` is read at all.
    bool reads_body(int status) const {
        return !skip_body && (!read_body_on_success_only || (status >= 200 && status <= 299));
    }
};

struct HttpResponse {
    int status = 0;
    std::string body;
};

struct HttpError {
    enum class Kind {
        InvalidUrl,   // the URL cannot be used (no scheme, malformed)
        Send,         // no response head: refused, unresolved, reset, TLS, time-out
        BodyTimeout,  // the body did not arrive completely within its time-out
        Body,         // the body stream failed
        BodyTooLong,  // the body was longer than max_body_bytes: counts as unreadable
    };
    Kind kind;
    std::string url;     // the request URL, empty when it could not be parsed
    std::string detail;  // the transport's own description, for the log of a human
};

Result<HttpResponse, HttpError> send(const HttpRequest& request);

// A failure phrase naming the request: "{phrase} for url ({url})", or the
// phrase alone when the URL is empty (it could not be parsed).
inline std::string with_url(std::string phrase, const std::string& url) {
    if (!url.empty()) {
        phrase += " for url (" + url + ")";
    }
    return phrase;
}

}  // namespace kv::platform
