#pragma once
// An HTTP server on 127.0.0.1 (or another loopback address) at a free port,
// run in-process for one test. It records every request it answers; handlers
// that must hang wait on a gate that the server opens when it stops.

#include <httplib.h>  // with the system's socket API, on Windows too

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

struct RecordedRequest {
    std::string method;
    std::string target;                               // path and query as sent
    std::multimap<std::string, std::string> headers;  // as sent, without httplib's own
    std::string body;
};

class TestServer {
  public:
    // `host` is an address to listen on: "127.0.0.1" or "::1".
    explicit TestServer(std::string host = "127.0.0.1") : host_(std::move(host)) {
        // Recorded as the response is about to be written, when the body is in.
        server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            RecordedRequest r{req.method, req.target, {}, req.body};
            for (const auto& [name, value] : req.headers) {
                if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                    name == "LOCAL_PORT") {
                    continue;
                }
                r.headers.emplace(name, value);
            }
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(r));
        });
        port_ = server_.bind_to_any_port(host_);
    }
    ~TestServer() { stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Routes are added before start.
    httplib::Server& routes() { return server_; }
    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that is already listening.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        open_gate();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    // "http://127.0.0.1:{port}", or "http://[::1]:{port}".
    std::string url() const {
        const bool v6 = host_.find(':') != std::string::npos;
        return "http://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Blocks a handler until the server stops.
    void wait_at_gate() {
        std::unique_lock lock(mutex_);
        gate_cv_.wait(lock, [this] { return gate_open_; });
    }
    void open_gate() {
        {
            std::lock_guard lock(mutex_);
            gate_open_ = true;
        }
        gate_cv_.notify_all();
    }

  private:
    std::string host_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable gate_cv_;
    bool gate_open_ = false;
    std::vector<RecordedRequest> requests_;
};

// A port on 127.0.0.1 where nothing listens: bound once, then released.
inline int closed_port() {
    const socket_t fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    httplib::detail::close_socket(fd);
    return port;
}

}  // namespace kv::test
