#pragma once
// Desktop notifications, handed to a thread of the notifier's own so that the
// caller never waits for the desktop: on Linux through the freedesktop
// notification service on the session D-Bus, on Windows through the
// task-bar button (flashed until the window is brought forward) and a
// notification-area balloon, which Windows 10 and 11 show as a notification.
// A desktop with no notification service is not an error: the notification
// is dropped.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kv::platform {

// The program's main window, handed over as it is (on Windows its HWND);
// may be null. Linux does not use it.
using NativeWindow = void*;

struct DesktopNotification {
    std::string title;  // one line, plain text
    std::string body;   // plain text
};

enum class NotifyResult {
    Shown,      // the desktop took the notification
    NoService,  // nothing on this desktop shows notifications
    Failed,     // the service did not take it in time, or refused it
};

struct NotifierOptions {
    // How long the notification service may take to answer (Linux).
    std::chrono::milliseconds reply_timeout{5'000};
    // How long the notification-area icon that carries a balloon stays at
    // most, when Windows does not say sooner that the balloon has gone.
    std::chrono::milliseconds balloon_hold{30'000};
    // Called on the notifier's thread with the result of each notification.
    std::function<void(NotifyResult)> on_done;
};

class NotificationSink;

class DesktopNotifier {
  public:
    explicit DesktopNotifier(NotifierOptions options = {});
    // Gives up a notification under way (within moments) and drops the ones
    // still waiting.
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Returns at once; call it on the thread that owns `window` (the frame
    // loop's), where Windows flashes the window's task-bar button. When
    // notifications come faster than the desktop takes them, only the newest
    // few wait.
    void notify(DesktopNotification notification, NativeWindow window = nullptr);

  private:
    struct Pending {
        DesktopNotification notification;
        NativeWindow window;
    };
    void run();

    NotifierOptions options_;
    std::unique_ptr<NotificationSink> sink_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> pending_;
    bool stopping_ = false;
    std::thread thread_;  // started with the first notification
};

}  // namespace kv::platform
