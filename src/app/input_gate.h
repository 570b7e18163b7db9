#pragma once
// Input that reaches the window while an action waits (a request, a status
// refresh, a save) is not acted on: clicks and keys made on a window that
// could not answer them are dropped rather than replayed wherever the
// pointer is when the wait ends. The window's own events (focus, the
// pointer entering or leaving) still count, and so do releases, so that no
// key or button stays down for the interface. Only the time spent waiting
// counts: input during a slow frame's drawing is taken as usual.

namespace kv::app {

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
    // An action's wait, during which the window's events are taken, starts
    // and ends; the events that queued up by its end are taken before it.
    void wait_started() { waiting_ = true; }
    void wait_ended() { waiting_ = false; }

    // Whether an event delivered now is handed on.
    bool admits(InputEvent event) const;

  private:
    bool waiting_ = false;
};

}  // namespace kv::app
