#pragma once
// How the window spends an action's wait (executor.h): it goes on taking the
// window system's events, so that the system never takes it for hung (it
// answers Windows' and the window manager's pings, is moved, resized and
// focused), while the input gate drops the clicks and keys meanwhile and the
// pointer shows the system's busy cursor. Nothing is drawn: the frame that
// started the action goes on when it has ended. A request to close the
// window is kept and honoured after that frame.

#include "app/executor.h"
#include "platform/busy_cursor.h"

struct GLFWwindow;

namespace kv::ui {

class WindowEvents;

class WindowWait : public app::Waiter {
  public:
    WindowWait(GLFWwindow* window, WindowEvents& events);

    void wait_started() override;
    void wait_a_while() override;
    void wake() override;
    void wait_ended() override;

    // True once after a wait: the frame loop draws a frame more, which shows
    // the interface's own pointer again.
    bool take_waited();

  private:
    WindowEvents& events_;
    platform::BusyCursor cursor_;
    bool waited_ = false;
};

}  // namespace kv::ui
