// Desktop notifications on a private session bus: what the notification
// service receives, and that a missing, refusing or silent service costs the
// caller nothing and never holds up the notifier's end.

#include "platform/notifications.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "support/notification_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using platform::NotifyResult;
using test::NotificationServer;

// The results the notifier reports from its thread.
class Results {
  public:
    std::function<void(NotifyResult)> sink() {
        return [this](NotifyResult result) {
            std::lock_guard lock(mutex_);
            results_.push_back(result);
            changed_.notify_all();
        };
    }
    // The first result, waiting up to 30 s for it (far beyond any time-out
    // used here: a guard against a hang, not a measure).
    std::optional<NotifyResult> first() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 30s, [this] { return !results_.empty(); });
        return results_.empty() ? std::nullopt : std::optional(results_.front());
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return results_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<NotifyResult> results_;
};

platform::NotifierOptions options(Results& results, std::chrono::milliseconds timeout = 5s) {
    platform::NotifierOptions o;
    o.reply_timeout = timeout;
    o.on_done = results.sink();
    return o;
}

TEST(Notifications, TheServiceReceivesTitleEscapedBodyAndTheProgramsEntry) {
    test::PrivateSessionBus bus;
    NotificationServer server(bus.address(), NotificationServer::Answer::Id);
    ASSERT_TRUE(server.ready());
    Results results;
    {
        platform::DesktopNotifier notifier(options(results));
        notifier.notify({"Training finished", "Last loss: 0.3012 <b>&</b>"});
        EXPECT_EQ(results.first(), NotifyResult::Shown);
    }
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].app_name, "Korvendale");
    EXPECT_EQ(calls[0].app_icon, "korvendale");
    EXPECT_EQ(calls[0].desktop_entry, "korvendale");
    EXPECT_EQ(calls[0].summary, "Training finished");
    EXPECT_EQ(calls[0].body, "Last loss: 0.3012 &lt;b&gt;&amp;&lt;/b&gt;");
    EXPECT_EQ(calls[0].expire_timeout, -1);
}

TEST(Notifications, NoServiceIsNoError) {
    test::TempDir runtime;
    struct Case {
        const char* name;
        std::optional<std::string> address;  // nullopt: no address at all
    };
    const Case cases[] = {
        {"a bus where nobody owns the name", "bus"},
        {"a bus address that leads nowhere", "unix:path=/nonexistent/kv-bus"},
        {"a bus that would have to be started", "autolaunch:"},
        {"no bus named, none in the runtime folder", std::nullopt},
    };
    test::PrivateSessionBus bus;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto address =
            c.address && *c.address == "bus" ? std::optional(bus.address()) : c.address;
        test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", address);
        test::ScopedEnv runtime_dir("XDG_RUNTIME_DIR", runtime.path().string());
        Results results;
        platform::DesktopNotifier notifier(options(results));
        notifier.notify({"Training stopped", "Last loss: 1.0000"});
        EXPECT_EQ(results.first(), NotifyResult::NoService);
    }
}

TEST(Notifications, ARefusalOrASilentServiceEndsWithinTheTimeout) {
    test::PrivateSessionBus bus;
    {
        NotificationServer refusing(bus.address(), NotificationServer::Answer::Error);
        ASSERT_TRUE(refusing.ready());
        Results results;
        platform::DesktopNotifier notifier(options(results));
        notifier.notify({"Training finished", ""});
        EXPECT_EQ(results.first(), NotifyResult::Failed);
    }
    NotificationServer silent(bus.address(), NotificationServer::Answer::Never);
    ASSERT_TRUE(silent.ready());
    Results results;
    platform::DesktopNotifier notifier(options(results, 300ms));
    // notify() returned while the service holds the call unanswered.
    notifier.notify({"Training finished", "Last loss: 0.3012"});
    ASSERT_TRUE(silent.wait_for_calls(1));
    EXPECT_EQ(results.first(), NotifyResult::Failed);
}

TEST(Notifications, ANotifierEndsAtOnceWithACallUnanswered) {
    test::PrivateSessionBus bus;
    NotificationServer silent(bus.address(), NotificationServer::Answer::Never);
    ASSERT_TRUE(silent.ready());
    Results results;
    {
        // A time-out far longer than the test may run: only giving up the
        // call ends the notifier.
        platform::DesktopNotifier notifier(options(results, std::chrono::hours(1)));
        notifier.notify({"Training finished", "Last loss: 0.3012"});
        notifier.notify({"Training stopped", "waits behind the first, then dropped"});
        ASSERT_TRUE(silent.wait_for_calls(1));
    }
    EXPECT_EQ(results.count(), 1u);
    EXPECT_EQ(results.first(), NotifyResult::Failed);
    EXPECT_EQ(silent.calls().size(), 1u);
}

}  // namespace
}  // namespace kv
