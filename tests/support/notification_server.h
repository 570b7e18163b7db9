#pragma once
// A stand-in for the desktop's notification service: a private D-Bus
// session bus (GLib's GTestDBus, a dbus-daemon of its own with no services
// to start) and, when asked, a server on it that owns
// org.freedesktop.Notifications and records every Notify call. While one
// exists, DBUS_SESSION_BUS_ADDRESS points to its bus.

#include <memory>
#include <string>
#include <vector>

namespace kv::test {

struct NotifyCall {
    std::string app_name;
    std::string app_icon;
    std::string summary;
    std::string body;
    std::string desktop_entry;  // the hint of that name
    int expire_timeout = 0;
};

class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    std::string address() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class NotificationServer {
  public:
    enum class Answer {
        Id,     // answers each call with a notification id
        Error,  // answers with a D-Bus error
        Never,  // holds every call unanswered until the server stops
    };

    // Owns the service's name on the bus at `address` before returning.
    NotificationServer(const std::string& address, Answer answer);
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    bool ready() const;
    // The calls received so far.
    std::vector<NotifyCall> calls() const;
    // Waits until `count` calls have come, for at most ten seconds.
    bool wait_for_calls(std::size_t count) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv::test
