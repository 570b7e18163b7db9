#pragma once
// Input that reaches the window while a frame is blocked (in a request, a
// status refresh or a save) is not acted on when the frame ends: clicks and
// keys made on a window that did not answer are dropped rather than replayed
// wherever the pointer then is. The window's own events (focus, the pointer
// entering or leaving) still count.

#include <chrono>

#include "common/clock.h"

namespace kv::app {

// An update that takes longer than this was blocked; drawing alone takes a
// few milliseconds.
inline constexpr std::chrono::milliseconds kBlockedUpdate{100};

enum class InputEvent {
    PointerMove,
    PointerPress,
    PointerRelease,
    Scroll,
    KeyPress,  // and key repeats
    KeyRelease,
    Text,
    WindowFocus,
    PointerEnter,  // or leave
};

class InputGate {
  public:
    explicit InputGate(Clock::duration blocked_after = kBlockedUpdate);

    // The frame's update (the application's part of the frame) starts and ends.
    void update_started(Instant at);
    void update_ended(Instant at);

    // Whether an event delivered now is handed on. After a blocked update,
    // the pointer and key input that the next event poll delivers queued up
    // during the block and is dropped; releases still pass, so that no key
    // or button stays down for the interface.
    bool admits(InputEvent event) const;

    // The window system's queued events have been delivered.
    void events_polled();

  private:
    Clock::duration blocked_after_;
    Instant update_start_{};
    bool dropping_ = false;
};

}  // namespace kv::app
