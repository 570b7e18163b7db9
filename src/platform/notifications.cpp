/*
 * Queues notifications for one worker thread that passes each to the platform sink, so notify
 * never waits for the desktop. notify asks for attention on the caller's thread, starts the worker
 * on first use, appends to a bounded queue and wakes the worker. run takes the oldest entry under
 * the mutex and delivers it outside the lock. The destructor sets stopping_ and empties the queue
 * before cancelling the sink, so a delivery under way ends and no waiting one starts.
 */
#include "platform/notifications.h"

#include <system_error>
#include <utility>

#include "platform/notifications_os.h"

namespace kv::platform {

namespace {

// Notifications waiting while the desktop is slow; older ones are dropped.
constexpr std::size_t kMostPending = 4;

}  // namespace

DesktopNotifier::DesktopNotifier(NotifierOptions options)
    : options_(std::move(options)), sink_(make_notification_sink(options_)) {}

DesktopNotifier::~DesktopNotifier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    sink_->cancel();
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void DesktopNotifier::notify(DesktopNotification notification, NativeWindow window) {
    sink_->ask_attention(window);
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return;  // no thread to spare: the notification is dropped
        }
    }
    pending_.push_back({std::move(notification), window});
    // With kMostPending at 4, a fifth waiting notification pushes out the oldest.
    while (pending_.size() > kMostPending) {
        pending_.pop_front();
    }
    wake_.notify_one();
}

void DesktopNotifier::run() {
    for (;;) {
        Pending next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) {
                return;
            }
            next = std::move(pending_.front());
            pending_.pop_front();
        }
        const NotifyResult result = sink_->deliver(next.notification, next.window);
        if (options_.on_done) {
            options_.on_done(result);
        }
    }
}

}  // namespace kv::platform
