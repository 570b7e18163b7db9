// The executor runs an action's work on a worker thread and returns when it
// has ended; a wait beyond the quiet time is spent in the waiter, which the
// worker wakes at the end.

#include "app/executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;

// A waiter that notes its calls and blocks in wait_a_while until woken, as
// the window blocks in its event wait until an event comes.
class RecordingWaiter : public app::Waiter {
  public:
    void wait_started() override {
        const std::lock_guard lock(mutex_);
        calls_.emplace_back("started");
        started_ = true;
        changed_.notify_all();
    }
    void wait_a_while() override {
        std::unique_lock lock(mutex_);
        calls_.emplace_back("a while");
        changed_.wait(lock, [this] { return woken_; });
        woken_ = false;
    }
    void wake() override {
        const std::lock_guard lock(mutex_);
        calls_.emplace_back("wake");
        woken_ = true;
        changed_.notify_all();
    }
    void wait_ended() override {
        const std::lock_guard lock(mutex_);
        calls_.emplace_back("ended");
    }

    // For the work: blocks until the caller is in the waiter.
    void until_started() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    std::vector<std::string> calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    bool started_ = false;
    bool woken_ = false;
};

TEST(Executor, RunsTheWorkOnAWorkerAndReturnsOnceItHasEnded) {
    const app::Executor executor;
    std::thread::id worker;
    int steps = 0;
    executor.run([&] {
        worker = std::this_thread::get_id();
        std::this_thread::sleep_for(20ms);
        ++steps;
    });
    EXPECT_EQ(steps, 1) << "run returned before the work ended";
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(Executor, AWaitWithinTheQuietTimeLeavesTheWaiterAlone) {
    app::Executor executor(1h);
    RecordingWaiter waiter;
    executor.set_waiter(&waiter);
    int runs = 0;
    executor.run([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(waiter.calls().empty());
}

// The work ends only once the caller is in the waiter, so the waiter's part
// is certain whatever the machine's load.
TEST(Executor, ALongerWaitIsSpentInTheWaiterUntilTheWorkWakesIt) {
    app::Executor executor(0ms);
    RecordingWaiter waiter;
    executor.set_waiter(&waiter);
    bool done = false;
    executor.run([&] {
        waiter.until_started();
        done = true;
    });
    EXPECT_TRUE(done);
    const std::vector<std::string> calls = waiter.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "started");
    EXPECT_EQ(calls.back(), "ended");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "wake"), 1);
}

TEST(Executor, AnExceptionOfTheWorkIsThrownAgainToTheCaller) {
    const app::Executor executor;
    EXPECT_THROW(executor.run([] { throw std::runtime_error("lost"); }), std::runtime_error);
    int runs = 0;
    executor.run([&] { ++runs; });
    EXPECT_EQ(runs, 1) << "the executor still runs work afterwards";
}

}  // namespace
}  // namespace kv
