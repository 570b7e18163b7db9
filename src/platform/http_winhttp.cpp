// Blocking HTTP requests on WinHTTP. Each call opens its own session, so no
// connection, cookie or credential outlives it. TLS is checked against the
// system's certificate store by WinHTTP itself.
//
// Time-outs: WinHTTP bounds each step (resolve, connect, send, receive) on
// its own, so every step is given what is left of the head's time-out, and
// once the head is in, every read is given what is left of the body's.
//
// An extra trust anchor (HttpRequest::ca_file, for tests) cannot be handed
// to WinHTTP: for such a request WinHTTP is told to accept an unknown root,
// still checking names, dates and usage, and the chain is then required to
// end at one of the anchors of the file (or at a root the system trusts)
// before the answer is read. Unlike the other platforms, the request itself
// has gone out by then.

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>
// clang-format on

#include "platform/http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/loopback_host.h"
#include "platform/utf16.h"

namespace kv::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Kind = HttpError::Kind;

struct InternetClose {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetClose>;

struct StoreClose {
    void operator()(void* store) const { CertCloseStore(store, 0); }
};
using StoreHandle = std::unique_ptr<void, StoreClose>;

struct CertificateFree {
    void operator()(const CERT_CONTEXT* certificate) const {
        CertFreeCertificateContext(certificate);
    }
};
using CertificateHandle = std::unique_ptr<const CERT_CONTEXT, CertificateFree>;

struct ChainFree {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};
using ChainHandle = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

HttpError error(Kind kind, const std::string& url, std::string detail) {
    return HttpError{kind, url, std::move(detail)};
}

// WinHTTP's own codes have their texts in winhttp.dll, the others in the system.
std::string winhttp_error_text(DWORD code) {
    if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) {
        wchar_t* buffer = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           GetModuleHandleW(L"winhttp.dll"), code, 0,
                           reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        std::string text = length > 0 && buffer != nullptr
                               ? to_utf8(std::wstring_view(buffer, length))
                               : std::string();
        if (buffer != nullptr) {
            LocalFree(buffer);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text.empty() ? "WinHTTP error " + std::to_string(code) : text;
    }
    return system_error_text(code);
}

// Milliseconds left until the deadline as WinHTTP takes them: at least 1,
// since 0 would mean no time-out at all.
int milliseconds_until(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 1, INT_MAX));
}

void set_option(HINTERNET handle, DWORD option, DWORD value) {
    WinHttpSetOption(handle, option, &value, sizeof(value));
}

// The URL as the error reports it: lower-case scheme, and "/" for an empty path.
std::string shown_url(const std::string& url, const URL_COMPONENTS& parts) {
    const std::size_t authority = url.find("://");
    if (authority == std::string::npos) {
        return url;
    }
    std::string scheme = url.substr(0, authority);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string rest = url.substr(authority + 3);
    if (parts.dwUrlPathLength != 0) {
        return scheme + "://" + rest;
    }
    const std::size_t end = std::min(rest.find_first_of("?#"), rest.size());
    return scheme + "://" + rest.substr(0, end) + "/" + rest.substr(end);
}

// A host as a URL may hold it: a bracketed IPv6 literal, or a name or IPv4
// address of unreserved and sub-delimiter characters (bytes of UTF-8 names
// included).
bool is_valid_host(std::wstring_view host) {
    if (host.empty()) {
        return false;
    }
    if (host.front() == L'[') {
        if (host.size() < 3 || host.back() != L']') {
            return false;
        }
        return std::all_of(host.begin() + 1, host.end() - 1,
                           [](wchar_t c) { return std::iswxdigit(c) || c == L':' || c == L'.'; });
    }
    constexpr std::wstring_view kAllowed = L"-._~%!$&'()*+,;=";
    return std::all_of(host.begin(), host.end(), [&](wchar_t c) {
        return c >= 0x80 || std::iswalnum(c) || kAllowed.find(c) != std::wstring_view::npos;
    });
}

// The length the head announces; nullopt for a chunked or unannounced body.
std::optional<std::uint64_t> announced_length(HINTERNET request) {
    wchar_t text[32];
    DWORD size = sizeof(text);
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                            text, &size, WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const std::wstring_view digits(text, size / sizeof(wchar_t));
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9' || length > (UINT64_MAX - 9) / 10) {
            return std::nullopt;
        }
        length = length * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return length;
}

// Every certificate of a PEM file, in a store of their own.
StoreHandle load_anchors(const std::string& pem_file) {
    const std::optional<std::string> contents =
        read_whole_file(std::filesystem::path(to_utf16(pem_file)));
    if (!contents) {
        return nullptr;
    }
    const std::string& pem = *contents;
    StoreHandle store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!store) {
        return nullptr;
    }
    constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    int added = 0;
    for (std::size_t at = pem.find(kBegin); at != std::string::npos; at = pem.find(kBegin, at)) {
        const std::size_t end = pem.find(kEnd, at);
        if (end == std::string::npos) {
            break;
        }
        const std::string block = pem.substr(at, end + kEnd.size() - at);
        at = end + kEnd.size();
        DWORD size = 0;
        if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                                 CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr,
                                 nullptr) == FALSE) {
            continue;
        }
        std::string der(size, '\0');
        if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                                 CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()),
                                 &size, nullptr, nullptr) == FALSE) {
            continue;
        }
        if (CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING,
                                             reinterpret_cast<const BYTE*>(der.data()), size,
                                             CERT_STORE_ADD_ALWAYS, nullptr) != FALSE) {
            ++added;
        }
    }
    return added > 0 ? std::move(store) : nullptr;
}

// Why the server's chain does not end at a root the system trusts or at one
// of the anchors; nothing when it does.
std::optional<std::string> untrusted_chain(HINTERNET request, HCERTSTORE anchors) {
    const CERT_CONTEXT* raw = nullptr;
    DWORD size = sizeof(void*);  // the option writes a pointer
    if (WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size) == FALSE ||
        raw == nullptr) {
        return "no server certificate";
    }
    CertificateHandle server(raw);
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof(para);
    const CERT_CHAIN_CONTEXT* raw_chain = nullptr;
    if (CertGetCertificateChain(nullptr, server.get(), nullptr, anchors, &para, 0, nullptr,
                                &raw_chain) == FALSE) {
        return "no chain: " + winhttp_error_text(GetLastError());
    }
    ChainHandle chain(raw_chain);
    const DWORD status = chain->TrustStatus.dwErrorStatus;
    if (status == CERT_TRUST_NO_ERROR) {
        return std::nullopt;
    }
    if ((status & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT)) != 0 || chain->cChain == 0 ||
        chain->rgpChain[0]->cElement == 0) {
        // The chain engine's CERT_TRUST_* error bits, for whoever reads the log.
        char bits[32];
        std::snprintf(bits, sizeof bits, "chain status 0x%08lx",
                      static_cast<unsigned long>(status));
        return std::string(bits);
    }
    // The root, signatures checked by the chain engine, must be one of the
    // anchors byte for byte.
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    const CERT_CONTEXT* root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    const std::string_view root_bytes(reinterpret_cast<const char*>(root->pbCertEncoded),
                                      root->cbCertEncoded);
    const CERT_CONTEXT* anchor = nullptr;
    while ((anchor = CertEnumCertificatesInStore(anchors, anchor)) != nullptr) {
        const std::string_view anchor_bytes(reinterpret_cast<const char*>(anchor->pbCertEncoded),
                                            anchor->cbCertEncoded);
        if (anchor_bytes == root_bytes) {
            CertFreeCertificateContext(anchor);
            return std::nullopt;
        }
    }
    return "its root is not one of the CA file's";
}

// Where a request goes, as read from its URL.
struct Target {
    std::string shown_url;  // as the errors report it
    bool secure = false;
    bool loopback = false;  // this machine's loopback: never through a proxy
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path_and_query;  // never empty, never with a fragment
};

// Parsing: a scheme is required, and a URL with blanks or control
// characters is refused rather than escaped.
Result<Target, HttpError> crack(const std::string& text) {
    const bool has_blank = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
    });
    const std::wstring wide_url = to_utf16(text);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (has_blank || wide_url.empty() ||
        WinHttpCrackUrl(wide_url.c_str(), static_cast<DWORD>(wide_url.size()), 0, &parts) ==
            FALSE) {
        const DWORD code =
            has_blank || wide_url.empty() ? ERROR_WINHTTP_INVALID_URL : GetLastError();
        return fail(error(Kind::InvalidUrl, "", winhttp_error_text(code)));
    }
    if ((parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        !is_valid_host(std::wstring_view(parts.lpszHostName, parts.dwHostNameLength))) {
        return fail(error(Kind::InvalidUrl, "", "not an http or https URL with a host"));
    }
    Target target;
    target.shown_url = shown_url(text, parts);
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.loopback = is_loopback_host(to_utf8(target.host));
    target.port = parts.nPort;
    const std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    std::wstring extra(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    extra = extra.substr(0, extra.find(L'#'));  // a fragment is never sent
    target.path_and_query = (path.empty() ? L"/" : path) + extra;
    return target;
}

// The three handles of one request, closed in reverse order.
struct Handles {
    InternetHandle session;
    InternetHandle connection;
    InternetHandle request;
};

// A session of its own for one request. This machine's loopback is reached
// directly. Every other host goes through the proxy that the user's settings
// give (WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY: the proxy set in Windows
// Settings, a configuration script or automatic detection, with the
// exceptions set there); systems before Windows 8.1 refuse that access type
// with ERROR_INVALID_PARAMETER and get WinHTTP's own default, which is
// direct unless an administrator has set one for WinHTTP.
InternetHandle open_session(const Target& target) {
    if (target.loopback) {
        return InternetHandle(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                          WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    InternetHandle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session && GetLastError() == ERROR_INVALID_PARAMETER) {
        session.reset(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
    }
    return session;
}

// Opens a session of its own, the connection and the request, and sets the
// request's options and headers.
Result<Handles, HttpError> open_request(const HttpRequest& request, const Target& target,
                                        bool extra_anchors, SteadyClock::time_point head_deadline) {
    const std::string& url = target.shown_url;
    Handles h;
    h.session = open_session(target);
    if (!h.session) {
        return fail(error(Kind::Send, url, winhttp_error_text(GetLastError())));
    }
    h.connection.reset(WinHttpConnect(h.session.get(), target.host.c_str(), target.port, 0));
    if (!h.connection) {
        return fail(error(Kind::Send, url, winhttp_error_text(GetLastError())));
    }
    const std::wstring method = to_utf16(request.method);
    // "Accept: */*" on every request, as the other platforms send it.
    const wchar_t* accept_types[] = {L"*/*", nullptr};
    h.request.reset(WinHttpOpenRequest(
        h.connection.get(), method.c_str(), target.path_and_query.c_str(), nullptr,
        WINHTTP_NO_REFERER, accept_types,
        (target.secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE));
    if (!h.request) {
        return fail(error(Kind::Send, url, winhttp_error_text(GetLastError())));
    }
    HINTERNET r = h.request.get();
    // The answer as the server gave it: no redirect followed, no cookie kept,
    // no Windows logon offered to a server that asks for one.
    set_option(r, WINHTTP_OPTION_DISABLE_FEATURE,
               WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE);
    set_option(r, WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH);
    if (extra_anchors) {
        set_option(r, WINHTTP_OPTION_SECURITY_FLAGS, SECURITY_FLAG_IGNORE_UNKNOWN_CA);
    }
    const int head_ms = milliseconds_until(head_deadline);
    WinHttpSetTimeouts(r, head_ms, head_ms, head_ms, head_ms);
    // Wine already waits for the answer inside WinHttpSendRequest.
    set_option(r, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(head_ms));

    for (const auto& [name, value] : request.headers) {
        std::string text = name;
        text.append(": ").append(value);
        const std::wstring line = to_utf16(text);
        WinHttpAddRequestHeaders(r, line.c_str(), static_cast<DWORD>(line.size()),
                                 WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    }
    return h;
}

// Sends the request and waits for the head; the status it holds.
Result<int, HttpError> exchange_head(HINTERNET r, const HttpRequest& request,
                                     const std::string& url, HCERTSTORE anchors,
                                     SteadyClock::time_point head_deadline) {
    std::string body = request.method == "POST" && request.body ? *request.body : std::string();
    const auto body_size = static_cast<DWORD>(body.size());
    if (WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                           body.empty() ? WINHTTP_NO_REQUEST_DATA : body.data(), body_size,
                           body_size, 0) == FALSE) {
        return fail(error(Kind::Send, url, winhttp_error_text(GetLastError())));
    }
    if (anchors != nullptr) {
        if (const auto why = untrusted_chain(r, anchors)) {
            return fail(
                error(Kind::Send, url, "the server's certificate is not trusted (" + *why + ")"));
        }
    }
    set_option(r, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT,
               static_cast<DWORD>(milliseconds_until(head_deadline)));
    set_option(r, WINHTTP_OPTION_RECEIVE_TIMEOUT,
               static_cast<DWORD>(milliseconds_until(head_deadline)));
    if (WinHttpReceiveResponse(r, nullptr) == FALSE) {
        return fail(error(Kind::Send, url, winhttp_error_text(GetLastError())));
    }

    DWORD status = 0;
    DWORD status_size = sizeof(status);
    if (WinHttpQueryHeaders(r, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                            WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return fail(error(Kind::Send, url, winhttp_error_text(GetLastError())));
    }
    return static_cast<int>(status);
}

// The failure of a read that WinHTTP refused: a time-out once the deadline
// has passed or the socket says so, a broken body otherwise.
HttpError read_failure(const std::string& url, SteadyClock::time_point body_deadline) {
    // Wine reports the socket's own time-out (WSAETIMEDOUT).
    const DWORD code = GetLastError();
    const bool timed_out = code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT ||
                           SteadyClock::now() >= body_deadline;
    return error(timed_out ? Kind::BodyTimeout : Kind::Body, url, winhttp_error_text(code));
}

// The body, counted afresh from the end of the head.
Result<std::string, HttpError> read_body(HINTERNET r, const HttpRequest& request,
                                         const std::string& url) {
    const auto body_deadline = SteadyClock::now() + request.body_timeout;
    const std::optional<std::uint64_t> length = announced_length(r);
    if (length && *length > request.max_body_bytes) {
        return fail(error(Kind::BodyTooLong, url, "body longer than allowed"));
    }
    std::string body;
    char buffer[16384];
    for (;;) {
        if (SteadyClock::now() >= body_deadline) {
            return fail(error(Kind::BodyTimeout, url, "body not complete in time"));
        }
        // WinHttpSetTimeouts reaches the open connection at once (Wine
        // applies the receive option to its socket only when the head is read).
        const int body_ms = milliseconds_until(body_deadline);
        WinHttpSetTimeouts(r, body_ms, body_ms, body_ms, body_ms);
        DWORD read = 0;
        if (WinHttpReadData(r, buffer, sizeof buffer, &read) == FALSE) {
            return fail(read_failure(url, body_deadline));
        }
        if (read == 0) {
            // A connection closed early looks like the end of the body.
            if (length && body.size() != *length) {
                return fail(error(Kind::Body, url, "body shorter than announced"));
            }
            return body;
        }
        if (body.size() + read > request.max_body_bytes) {
            return fail(error(Kind::BodyTooLong, url, "body longer than allowed"));
        }
        body.append(buffer, read);
    }
}

}  // namespace

Result<HttpResponse, HttpError> send(const HttpRequest& request) {
    auto target = crack(request.url);
    if (!target) {
        return fail(std::move(target.error()));
    }
    const std::string& url = target->shown_url;

    StoreHandle anchors;
    if (target->secure && !request.ca_file.empty()) {
        anchors = load_anchors(request.ca_file);
        if (!anchors) {
            return fail(error(Kind::Send, url, "cannot read the trust anchors in the CA file"));
        }
    }

    const auto head_deadline = SteadyClock::now() + request.head_timeout;
    auto handles = open_request(request, *target, anchors != nullptr, head_deadline);
    if (!handles) {
        return fail(std::move(handles.error()));
    }
    HINTERNET r = handles->request.get();
    auto status = exchange_head(r, request, url, anchors.get(), head_deadline);
    if (!status) {
        return fail(std::move(status.error()));
    }
    HttpResponse response;
    response.status = *status;
    if (!request.reads_body(response.status)) {
        return response;
    }
    auto body = read_body(r, request, url);
    if (!body) {
        return fail(std::move(body.error()));
    }
    response.body = std::move(*body);
    return response;
}

}  // namespace kv::platform
