#pragma once
// How one notification reaches the desktop; one implementation per system.

#include <memory>

#include "platform/notifications.h"

namespace kv::platform {

class NotificationSink {
  public:
    virtual ~NotificationSink() = default;
    // Draws the user's eye to the window; runs on the thread that called
    // notify(), which owns the window, so that nothing waits on another
    // thread's messages.
    virtual void ask_attention(NativeWindow window) = 0;
    // Shows one notification; runs on the notifier's thread and returns
    // within the options' time-outs, or soon after cancel().
    virtual NotifyResult deliver(const DesktopNotification& notification, NativeWindow window) = 0;
    // From any thread: ends a delivery under way and every later one at once.
    virtual void cancel() = 0;
};

std::unique_ptr<NotificationSink> make_notification_sink(const NotifierOptions& options);

}  // namespace kv::platform
