#pragma once
// A forward proxy on 127.0.0.1 at a free port, run in-process for one test
// on the system's sockets (through cpp-httplib's, on both systems). It keeps
// the first line of every request it is sent.
//
// A tunnelling proxy answers CONNECT as well-behaved proxies do, with "200
// Connection established" and a header of its own, then carries the bytes
// both ways. Every name it is asked to reach is this machine (127.0.0.1), so
// that a test can reach its loopback servers under a name that is not a
// loopback name. A refusing proxy answers every request with 502.

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

class TestProxy {
  public:
    enum class Mode { Tunnel, Refuse };

    explicit TestProxy(Mode mode);
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:{port}", as proxy variables hold it.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // "127.0.0.1:{port}", as Windows' proxy settings hold it.
    std::string host_and_port() const { return "127.0.0.1:" + std::to_string(port_); }

    // The first line of every request, in the order received.
    std::vector<std::string> request_lines() const;

  private:
    void accept_loop();
    void serve(socket_t client);
    void tunnel(socket_t client, socket_t upstream, const std::string& early_bytes);

    Mode mode_;
    socket_t listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<std::string> request_lines_;
};

}  // namespace kv::test
