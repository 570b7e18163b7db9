#include "ui/window/window_wait.h"

#include <GLFW/glfw3.h>

#include "ui/window/window_events.h"

namespace kv::ui {

WindowWait::WindowWait(GLFWwindow* window, WindowEvents& events)
    : events_(events), cursor_(window) {}

void WindowWait::wait_started() {
    events_.gate().wait_started();
    cursor_.show();
}

void WindowWait::wait_a_while() {
    glfwWaitEvents();
}

void WindowWait::wake() {
    glfwPostEmptyEvent();  // the one GLFW call made from another thread
}

void WindowWait::wait_ended() {
    // What queued up by the end of the wait was made during it.
    glfwPollEvents();
    events_.gate().wait_ended();
    cursor_.hide();
    waited_ = true;
}

bool WindowWait::take_waited() {
    const bool waited = waited_;
    waited_ = false;
    return waited;
}

}  // namespace kv::ui
