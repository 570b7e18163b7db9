#pragma once
// The window system's events on their way to Dear ImGui's GLFW backend. The
// callbacks stand in front of the backend's (installed without its own), so
// that input the gate drops never reaches the interface; they count what
// they hand on, so the frame loop knows to draw, and note the content scale
// the window system reports.

#include "app/input_gate.h"

struct GLFWwindow;

namespace kv::ui {

class WindowEvents {
  public:
    // Installs the callbacks; `window` keeps a pointer to this object (its
    // user pointer) until the object is gone.
    WindowEvents(GLFWwindow* window, float scale);
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    app::InputGate& gate() { return gate_; }
    // Events handed on so far, and changes of the content scale.
    int count() const { return count_; }
    // The content scale the window system last reported for the window (on
    // Windows when it moves to a display of another scale; X11 has one scale
    // for every display, read when GLFW starts).
    float reported_scale() const { return reported_scale_; }

  private:
    bool admit(app::InputEvent event);
    static WindowEvents& of(GLFWwindow* window);

    GLFWwindow* window_;
    app::InputGate gate_;
    int count_ = 0;
    float reported_scale_;
};

}  // namespace kv::ui
