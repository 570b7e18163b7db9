#include "support/test_proxy.h"

#include <cstddef>
#include <string_view>

namespace kv::test {
namespace {

// How long a wait lasts before the loops look at the stop flag again.
constexpr long kPollMicroseconds = 20'000;
// A head longer than 64 KiB with no blank line ends the read loop, and the connection is closed
// without an answer.
constexpr std::size_t kMaxHead = std::size_t{64} * 1024;

// True when data or end of stream, or on a listener a pending connection, is ready within 20 ms.
// False on timeout or error.
bool readable(socket_t socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait{0, kPollMicroseconds};
    // The first argument is ignored on Windows.
    return ::select(static_cast<int>(socket + 1), &set, nullptr, nullptr, &wait) > 0;
}

bool send_all(socket_t socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // Partial sends continue with the rest. Zero or an error gives false, with an unknown part
        // already sent.
        const ssize_t sent = httplib::detail::send_socket(socket, bytes.data(), bytes.size(), 0);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Only the port of a target is used: every name goes to 127.0.0.1.
socket_t connect_loopback(int port) {
    const socket_t upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (upstream != INVALID_SOCKET &&
        ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        httplib::detail::close_socket(upstream);
        return INVALID_SOCKET;
    }
    return upstream;
}

// The port of a CONNECT target "name:port"; 0 when there is none.
int target_port(std::string_view target) {
    // The last colon splits off the port, for example "remote.test:8443" gives 8443. A missing,
    // empty or non-digit port gives 0. Testing port before each new digit stops growth early, so
    // "x:70000" reaches 70000 and the final check returns 0.
    const std::size_t colon = target.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == target.size()) {
        return 0;
    }
    int port = 0;
    for (const char c : target.substr(colon + 1)) {
        if (c < '0' || c > '9' || port > 65535) {
            return 0;
        }
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

constexpr std::string_view kRefusal =
    "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kEstablished =
    "HTTP/1.1 200 Connection established\r\nProxy-Agent: korvendale-test-proxy\r\n\r\n";

}  // namespace

TestProxy::TestProxy(Mode mode) : mode_(mode) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ == INVALID_SOCKET ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // No thread has started, so the destructor only closes the socket if one was made.
        return;  // port() stays 0 and the test fails on its first request
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

TestProxy::~TestProxy() {
    // The acceptor is joined before workers_ is taken, so no worker can be added after the swap,
    // and each joined worker ends within a poll of the flag.
    stopping_ = true;
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (listener_ != INVALID_SOCKET) {
        httplib::detail::close_socket(listener_);
    }
}

std::vector<std::string> TestProxy::request_lines() const {
    std::lock_guard lock(mutex_);
    return request_lines_;
}

void TestProxy::accept_loop() {
    while (!stopping_) {
        if (!readable(listener_)) {
            continue;
        }
        const socket_t client = ::accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            continue;
        }
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, client] { serve(client); });
    }
}

void TestProxy::serve(socket_t client) {
    std::string head;
    std::size_t end = std::string::npos;
    char buffer[4096];
    // Ends on stop, on a complete head, at 64 KiB, or when the client closes or fails.
    while (!stopping_ && end == std::string::npos && head.size() < kMaxHead) {
        if (!readable(client)) {
            continue;
        }
        const ssize_t got = httplib::detail::read_socket(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        head.append(buffer, static_cast<std::size_t>(got));
        end = head.find("\r\n\r\n");
    }
    if (end == std::string::npos) {
        httplib::detail::close_socket(client);
        return;
    }
    // For example "CONNECT remote.test:8443 HTTP/1.1".
    const std::string line = head.substr(0, head.find("\r\n"));
    {
        std::lock_guard lock(mutex_);
        request_lines_.push_back(line);
    }
    constexpr std::string_view kConnect = "CONNECT ";
    // The target is the text between "CONNECT " and the next space; with no second space it is the
    // rest of the line. Refuse mode and every request that is not CONNECT get INVALID_SOCKET, and
    // so the 502.
    const socket_t upstream =
        mode_ == Mode::Tunnel && line.starts_with(kConnect)
            ? connect_loopback(target_port(std::string_view(line).substr(
                  kConnect.size(), line.find(' ', kConnect.size()) - kConnect.size())))
            : INVALID_SOCKET;
    if (upstream == INVALID_SOCKET) {
        send_all(client, kRefusal);
        httplib::detail::close_socket(client);
        return;
    }
    // Bytes after the blank line that arrived in the same read belong to the tunnelled stream and
    // are passed on first.
    tunnel(client, upstream, head.substr(end + 4));
}

void TestProxy::tunnel(socket_t client, socket_t upstream, const std::string& early_bytes) {
    // Whichever direction ends first sets done, and the other loop stops at its next poll.
    std::atomic<bool> done{false};
    // Carries bytes one way until either side closes or the proxy stops.
    auto carry = [this, &done](socket_t from, socket_t to) {
        char buffer[16384];
        while (!stopping_ && !done) {
            if (!readable(from)) {
                continue;
            }
            const ssize_t got = httplib::detail::read_socket(from, buffer, sizeof buffer, 0);
            if (got <= 0 ||
                !send_all(to, std::string_view(buffer, static_cast<std::size_t>(got)))) {
                break;
            }
        }
        done = true;
    };
    // The 200 answer goes out before the early bytes. If either send fails, no thread starts. back
    // captures carry and done by reference and is joined while both are still in scope.
    if (send_all(client, kEstablished) && send_all(upstream, early_bytes)) {
        std::thread back([&] { carry(upstream, client); });
        carry(client, upstream);
        back.join();
    }
    // Both sockets are closed only after both directions have finished.
    httplib::detail::close_socket(upstream);
    httplib::detail::close_socket(client);
}

}  // namespace kv::test
