#pragma once
// Runs the work of an action that waits on the outside world (a request, a
// status refresh, a save, a credential lookup). The work starts at once and
// `run` returns when it has ended, so the frame that asked for it goes on
// drawing from the state it left: one action at a time, as if it ran in the
// frame itself.
//
// The work runs on a worker thread of its own. The calling thread does
// nothing with the work's state until it has ended; a wait longer than a
// moment is spent in the `Waiter` (the window: taking the window system's
// events, so that the system never takes the program for hung). Nothing is
// shared between the two threads but the end of the work.

#include <chrono>
#include <functional>

namespace kv::app {

// A wait up to this long passes unnoticed: the window's events stay queued
// and are taken after it, as after any frame.
inline constexpr std::chrono::milliseconds kQuietWait{100};

// How the calling thread spends a wait longer than the quiet time.
class Waiter {
  public:
    virtual ~Waiter() = default;
    // The wait goes on beyond the quiet time.
    virtual void wait_started() = 0;
    // Blocks until something happens (for the window: an event, or a wake).
    virtual void wait_a_while() = 0;
    // From the worker thread once the work has ended: ends a wait_a_while
    // that is under way or the next one.
    virtual void wake() = 0;
    // The work has ended; the caller's thread goes on with the frame next.
    virtual void wait_ended() = 0;
};

class Executor {
  public:
    explicit Executor(std::chrono::milliseconds quiet = kQuietWait) : quiet_(quiet) {}

    // Where long waits are spent; nullptr (the default, and the headless
    // harness) blocks until the work ends.
    void set_waiter(Waiter* waiter) { waiter_ = waiter; }

    // Runs `work` on a worker thread and returns when it has ended. An
    // exception that leaves `work` is thrown again here.
    void run(const std::function<void()>& work) const;

  private:
    std::chrono::milliseconds quiet_;
    Waiter* waiter_ = nullptr;
};

}  // namespace kv::app
