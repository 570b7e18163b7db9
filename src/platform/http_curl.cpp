// Blocking HTTP requests on libcurl. Each call makes its own easy handle and
// drives it through a multi handle, so that the wait for the response head and
// the reading of the body have deadlines of their own. libcurl is loaded at
// the first request (curl_library.h); a machine without it fails each request
// with an error that says so.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/curl_library.h"
#include "platform/http.h"
#include "platform/loopback_host.h"

namespace kv::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// libcurl, loaded and initialised once, at the first request; or why it
// cannot be loaded, for every request.
const Result<CurlLibrary, std::string>& curl_library() {
    static const Result<CurlLibrary, std::string> loaded = [] {
        auto curl = load_curl_library(kCurlLibraryFile);
        if (curl) {
            curl->global_init(CURL_GLOBAL_DEFAULT);
        }
        return curl;
    }();
    return loaded;
}

// The library once loaded: only called after curl_library() succeeded.
const CurlLibrary& curl() {
    return *curl_library();
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl().multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl().free(text); }
};

using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// The state one transfer's callbacks share with the loop that drives it.
struct Transfer {
    CURL* easy = nullptr;
    const HttpRequest* request = nullptr;
    std::string body;
    int status = 0;
    bool head_done = false;
    SteadyClock::time_point head_done_at;
    bool stopped_after_head = false;  // the body was not wanted
    bool body_too_long = false;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    if (line != "\r\n" && line != "\n") {
        return length;
    }
    // A blank line ends a head; a 1xx head is followed by the final one. A
    // proxy's reply to CONNECT never comes here (CURLOPT_SUPPRESS_CONNECT_HEADERS).
    long code = 0;
    curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 100 && code < 200) {
        return length;
    }
    t->status = static_cast<int>(code);
    t->head_done = true;
    t->head_done_at = SteadyClock::now();
    if (!t->request->reads_body(t->status)) {
        t->stopped_after_head = true;
        return 0;  // ends the transfer here
    }
    return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (t->body.size() + length > t->request->max_body_bytes) {
        t->body_too_long = true;
        return 0;
    }
    t->body.append(data, length);
    return length;
}

HttpError error(HttpError::Kind kind, const std::string& url, std::string detail) {
    return HttpError{kind, url, std::move(detail)};
}

// Parses the URL strictly: a scheme is required and nothing is guessed.
Result<UrlHandle, HttpError> parse_url(const std::string& text) {
    UrlHandle url(curl().url());
    if (!url) {
        return fail(error(HttpError::Kind::InvalidUrl, "", "out of memory"));
    }
    CURLUcode rc = curl().url_set(url.get(), CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK) {
        return fail(error(HttpError::Kind::InvalidUrl, "", curl().url_strerror(rc)));
    }
    char* scheme_raw = nullptr;
    if (curl().url_get(url.get(), CURLUPART_SCHEME, &scheme_raw, 0) != CURLUE_OK) {
        return fail(error(HttpError::Kind::InvalidUrl, "", "no scheme"));
    }
    std::unique_ptr<char, CurlStringDeleter> scheme(scheme_raw);
    std::string_view s(scheme.get());
    if (s != "http" && s != "https") {
        return fail(error(HttpError::Kind::InvalidUrl, "", "scheme is not http or https"));
    }
    return url;
}

std::string url_part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl().url_get(url, part, &raw, 0) != CURLUE_OK) {
        return {};
    }
    std::unique_ptr<char, CurlStringDeleter> owned(raw);
    return owned.get();
}

// Builds the header list: the request's own headers, and for a POST the
// blanks that stop curl's own additions that would change what is sent (a
// form Content-Type on every POST and "Expect: 100-continue" on larger bodies).
HeaderList header_list(const HttpRequest& request) {
    HeaderList headers;
    auto add_header = [&](const std::string& line) {
        curl_slist* next = curl().slist_append(headers.get(), line.c_str());
        if (next != nullptr) {
            (void)headers.release();
            headers.reset(next);
        }
    };
    for (const auto& [name, value] : request.headers) {
        std::string line = name;
        line += ": ";
        line += value;
        add_header(line);
    }
    if (request.method == "POST") {
        bool has_type = std::any_of(
            request.headers.begin(), request.headers.end(),
            [](const auto& h) { return curl().strequal(h.first.c_str(), "Content-Type") != 0; });
        if (!has_type) {
            add_header("Content-Type:");
        }
        add_header("Expect:");
    }
    return headers;
}

// Sets up the easy handle for one transfer. `headers` must outlive it.
void configure(CURL* e, CURLU* url, Transfer& t, const curl_slist* headers) {
    const HttpRequest& request = *t.request;
    curl().easy_setopt(e, CURLOPT_CURLU, url);
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    // Proxies come from the environment, as curl reads them (http_proxy,
    // https_proxy, ALL_PROXY, NO_PROXY), except for this machine's loopback,
    // which is always reached directly. An empty proxy turns the environment's
    // off for this request only, leaving NO_PROXY to rule every other host.
    if (is_loopback_host(url_part(url, CURLUPART_HOST))) {
        curl().easy_setopt(e, CURLOPT_PROXY, "");
    }
    // The answer is the server's head, never the proxy's reply to CONNECT.
    curl().easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(std::max<std::int64_t>(request.head_timeout.count(), 1)));
    if (!request.ca_file.empty()) {
        curl().easy_setopt(e, CURLOPT_CAINFO, request.ca_file.c_str());
    }
    if (request.method == "POST") {
        static const std::string kEmpty;
        const std::string& body = request.body ? *request.body : kEmpty;
        curl().easy_setopt(e, CURLOPT_POST, 1L);
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl().easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
    } else if (request.method != "GET") {
        curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl().easy_setopt(e, CURLOPT_HTTPHEADER, headers);
}

// How the loop that drives a transfer ended.
struct Driven {
    CURLcode result = CURLE_OK;
    bool head_timed_out = false;
    bool body_timed_out = false;
};

// The transfer's result when it has finished, nothing while it runs.
std::optional<CURLcode> finished(CURLM* multi, int running) {
    std::optional<CURLcode> result;
    int queued = 0;
    while (CURLMsg* msg = curl().multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) {
            result = msg->data.result;
        }
    }
    if (!result && running == 0) {
        result = CURLE_OK;
    }
    return result;
}

// Runs the transfer until it ends or its current deadline passes: the head's,
// counted from the start, then the body's, counted from the end of the head.
Driven drive(CURLM* multi, const Transfer& t) {
    const HttpRequest& request = *t.request;
    const auto started = SteadyClock::now();
    Driven out;
    for (;;) {
        int running = 0;
        if (curl().multi_perform(multi, &running) != CURLM_OK) {
            out.result = CURLE_SEND_ERROR;
            return out;
        }
        if (const auto result = finished(multi, running)) {
            out.result = *result;
            return out;
        }
        const auto deadline =
            t.head_done ? t.head_done_at + request.body_timeout : started + request.head_timeout;
        const auto now = SteadyClock::now();
        if (now >= deadline) {
            (t.head_done ? out.body_timed_out : out.head_timed_out) = true;
            return out;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                    std::chrono::milliseconds(1);
        int wait_ms = static_cast<int>(std::min<std::int64_t>(wait.count(), 1000));
        curl().multi_poll(multi, nullptr, 0, wait_ms, nullptr);
    }
}

// The response or the failure that a driven transfer amounts to.
Result<HttpResponse, HttpError> classify(const Driven& driven, Transfer& t,
                                         const std::string& shown_url) {
    if (driven.head_timed_out) {
        return fail(error(HttpError::Kind::Send, shown_url, "no response head in time"));
    }
    if (driven.body_timed_out) {
        return fail(error(HttpError::Kind::BodyTimeout, shown_url, "body not complete in time"));
    }
    if (t.stopped_after_head) {
        return HttpResponse{t.status, {}};
    }
    if (t.body_too_long) {
        return fail(error(HttpError::Kind::BodyTooLong, shown_url, "body longer than allowed"));
    }
    if (driven.result != CURLE_OK) {
        auto kind = t.head_done ? HttpError::Kind::Body : HttpError::Kind::Send;
        return fail(error(kind, shown_url, curl().easy_strerror(driven.result)));
    }
    if (!t.head_done) {
        // A finished transfer always had a head; keep the status it reports.
        long code = 0;
        curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        t.status = static_cast<int>(code);
    }
    return HttpResponse{t.status, std::move(t.body)};
}

}  // namespace

Result<HttpResponse, HttpError> send(const HttpRequest& request) {
    if (const auto& loaded = curl_library(); !loaded) {
        return fail(error(HttpError::Kind::Send, request.url, loaded.error()));
    }

    auto parsed = parse_url(request.url);
    if (!parsed) {
        return fail(parsed.error());
    }
    UrlHandle url = std::move(*parsed);
    const std::string shown_url = url_part(url.get(), CURLUPART_URL);

    EasyHandle easy(curl().easy_init());
    MultiHandle multi(curl().multi_init());
    if (!easy || !multi) {
        return fail(error(HttpError::Kind::Send, shown_url, "cannot create a transfer"));
    }

    Transfer t;
    t.easy = easy.get();
    t.request = &request;
    const HeaderList headers = header_list(request);
    configure(easy.get(), url.get(), t, headers.get());

    if (curl().multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
        return fail(error(HttpError::Kind::Send, shown_url, "cannot start the transfer"));
    }
    const Driven driven = drive(multi.get(), t);
    curl().multi_remove_handle(multi.get(), easy.get());
    return classify(driven, t, shown_url);
}

}  // namespace kv::platform
