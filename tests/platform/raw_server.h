#pragma once
// A TCP server on 127.0.0.1 that answers every connection with a script of
// raw writes, so that a test can send what no well-behaved HTTP server would:
// a head that never ends, a reset after the head, a chunked body that lies.
// Scripts that must hang wait until the server stops.

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kv::test {

class RawServer;

// One accepted connection, handed to the script.
class RawConnection {
  public:
    RawConnection(int fd, RawServer& server) : fd_(fd), server_(server) {}

    // Reads the request head (up to the blank line) and a body of the length
    // that its Content-Length gives; returns the head.
    std::string read_request() {
        std::string data;
        char buffer[4096];
        std::size_t head_end = std::string::npos;
        while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return data;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string head = data.substr(0, head_end + 4);
        std::size_t length = 0;
        const auto at = head.find("Content-Length: ");
        if (at != std::string::npos)
            length = std::stoul(head.substr(at + 16));
        std::size_t have = data.size() - head.size();
        while (have < length) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        return head;
    }

    // Writes all of `data`; false once the peer is gone.
    bool write(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Waits until the peer's TCP has acknowledged every byte written, so
    // that what follows (a reset) cannot overtake it.
    void wait_until_delivered() {
        for (int i = 0; i < 2000; ++i) {
            int unacknowledged = 0;
            if (::ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Ends the connection with a TCP reset instead of an orderly close.
    void reset() {
        linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd_);
        fd_ = -1;
    }

    // Holds the connection open, silent, until the server stops.
    void hang();

    // Waits up to `pause` or until the server stops; false when it stopped.
    bool pause(std::chrono::milliseconds pause);

    ~RawConnection() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

  private:
    int fd_;
    RawServer& server_;
};

class RawServer {
  public:
    using Script = std::function<void(RawConnection&)>;

    explicit RawServer(Script script) : script_(std::move(script)) {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        ::listen(listen_fd_, 16);
        [[maybe_unused]] const int piped = ::pipe(stop_pipe_);
        acceptor_ = std::thread([this] { accept_loop(); });
    }

    ~RawServer() {
        stopping_ = true;
        [[maybe_unused]] const ssize_t written = ::write(stop_pipe_[1], "x", 1);
        acceptor_.join();
        for (std::thread& t : connections_)
            t.join();
        ::close(listen_fd_);
        ::close(stop_pipe_[0]);
        ::close(stop_pipe_[1]);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return accepted_; }

    // Waits up to `timeout` for the stop signal; true when it came.
    bool wait_for_stop(std::chrono::milliseconds timeout) {
        pollfd p{stop_pipe_[0], POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0 || stopping_;
    }

  private:
    void accept_loop() {
        for (;;) {
            pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0)
                return;
            const int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++accepted_;
            connections_.emplace_back([this, fd] {
                RawConnection connection(fd, *this);
                script_(connection);
            });
        }
    }

    Script script_;
    int listen_fd_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

inline void RawConnection::hang() {
    server_.wait_for_stop(std::chrono::hours(1));
}

inline bool RawConnection::pause(std::chrono::milliseconds pause) {
    return !server_.wait_for_stop(pause);
}

}  // namespace kv::test
