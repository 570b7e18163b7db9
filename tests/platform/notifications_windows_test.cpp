// Desktop notifications on Windows against the real system (Wine's in the
// test command): with a window of the test's own to flash, the balloon is
// shown or there is no notification area, never a failure; and a notifier
// whose balloon is still up ends at once.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/notifications.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;

class TestWindow {
  public:
    TestWindow() {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"KorvendaleNotifyTest";
        RegisterClassExW(&window_class);
        window_ =
            CreateWindowExW(0, L"KorvendaleNotifyTest", L"notify test", WS_OVERLAPPEDWINDOW, 0, 0,
                            200, 100, nullptr, nullptr, window_class.hInstance, nullptr);
        if (window_ != nullptr) {
            ShowWindow(window_, SW_SHOWNOACTIVATE);
        }
    }
    ~TestWindow() {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND handle() const { return window_; }

  private:
    HWND window_ = nullptr;
};

class Results {
  public:
    std::function<void(NotifyResult)> sink() {
        return [this](NotifyResult result) {
            std::lock_guard lock(mutex_);
            result_ = result;
            changed_.notify_all();
        };
    }
    // Waits up to 60 s: a guard against a hang, not a measure.
    std::optional<NotifyResult> wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 60s, [this] { return result_.has_value(); });
        return result_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<NotifyResult> result_;
};

TEST(NotificationsWindows, FlashesTheWindowAndShowsABalloonOrFindsNoArea) {
    TestWindow window;
    ASSERT_NE(window.handle(), nullptr);
    Results results;
    NotifierOptions options;
    options.balloon_hold = 500ms;
    options.on_done = results.sink();
    DesktopNotifier notifier(options);
    notifier.notify({"Training finished", "Last loss: 0.3012 — ünïcode 训练"}, window.handle());
    const auto result = results.wait();
    ASSERT_TRUE(result);
    EXPECT_NE(*result, NotifyResult::Failed);
}

TEST(NotificationsWindows, WithoutAWindowOrWithOneGoneNothingFails) {
    for (const NativeWindow window :
         {NativeWindow{nullptr},
          NativeWindow{reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234))}}) {
        Results results;
        NotifierOptions options;
        options.balloon_hold = 200ms;
        options.on_done = results.sink();
        DesktopNotifier notifier(options);
        notifier.notify({"Training stopped", std::string(600, 'x')}, window);
        const auto result = results.wait();
        ASSERT_TRUE(result);
        EXPECT_NE(*result, NotifyResult::Failed);
    }
}

TEST(NotificationsWindows, ANotifierEndsAtOnceWhileItsBalloonIsUp) {
    TestWindow window;
    Results results;
    {
        NotifierOptions options;
        // Far longer than the test may run: only stopping ends the wait.
        options.balloon_hold = std::chrono::hours(1);
        options.on_done = results.sink();
        DesktopNotifier notifier(options);
        notifier.notify({"Training finished", "Last loss: 0.3012"}, window.handle());
        Sleep(200);  // let the balloon go up
    }
    SUCCEED();
}

}  // namespace
}  // namespace kv::platform
