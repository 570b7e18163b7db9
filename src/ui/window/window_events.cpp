/*
 * Puts callbacks in front of Dear ImGui's GLFW backend for each window event the interface takes.
 * Each callback finds this object through the window's user pointer, asks the input gate to admit
 * the event, and only when admitted counts it and hands it to the backend's own handler.
 * Content-scale changes skip the gate: they are noted and counted. The destructor removes every
 * callback and the user pointer.
 */
#include "ui/window/window_events.h"

#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>

#include "ui/display_scale.h"

namespace kv::ui {

// Valid only between the constructor, which sets the user pointer, and the destructor, which
// clears it.
WindowEvents& WindowEvents::of(GLFWwindow* window) {
    return *static_cast<WindowEvents*>(glfwGetWindowUserPointer(window));
}

bool WindowEvents::admit(app::InputEvent event) {
    if (!gate_.admits(event)) {
        return false;
    }
    // Only admitted events are counted, so input the gate drops makes the frame loop draw nothing.
    ++count_;
    return true;
}

WindowEvents::WindowEvents(GLFWwindow* window, float scale)
    : window_(window), reported_scale_(scale) {
    // Set before any callback is installed, so the first callback already finds this object.
    glfwSetWindowUserPointer(window, this);
    // The backend reads the pointer's position itself at every frame.
    glfwSetCursorPosCallback(
        window, [](GLFWwindow* w, double, double) { of(w).admit(app::InputEvent::PointerMove); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int mods) {
        if (of(w).admit(action == GLFW_PRESS ? app::InputEvent::PointerPress
                                             : app::InputEvent::PointerRelease)) {
            ImGui_ImplGlfw_MouseButtonCallback(w, button, action, mods);
        }
    });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double x, double y) {
        if (of(w).admit(app::InputEvent::Scroll)) {
            ImGui_ImplGlfw_ScrollCallback(w, x, y);
        }
    });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        // GLFW_REPEAT is not a release, so held-key repeats pass the gate as key presses.
        if (of(w).admit(action == GLFW_RELEASE ? app::InputEvent::KeyRelease
                                               : app::InputEvent::KeyPress)) {
            ImGui_ImplGlfw_KeyCallback(w, key, scancode, action, mods);
        }
    });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int c) {
        if (of(w).admit(app::InputEvent::Text)) {
            ImGui_ImplGlfw_CharCallback(w, c);
        }
    });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        if (of(w).admit(app::InputEvent::WindowFocus)) {
            ImGui_ImplGlfw_WindowFocusCallback(w, focused);
        }
    });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        if (of(w).admit(app::InputEvent::PointerEnter)) {
            ImGui_ImplGlfw_CursorEnterCallback(w, entered);
        }
    });
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow* w, float x, float y) {
        WindowEvents& events = of(w);
        // Not gated: the frame loop compares this with its own scale and rasterises the text anew
        // when they differ.
        events.reported_scale_ = display_scale(x, y);
        ++events.count_;
    });
}

WindowEvents::~WindowEvents() {
    glfwSetCursorPosCallback(window_, nullptr);
    glfwSetMouseButtonCallback(window_, nullptr);
    glfwSetScrollCallback(window_, nullptr);
    glfwSetKeyCallback(window_, nullptr);
    glfwSetCharCallback(window_, nullptr);
    glfwSetWindowFocusCallback(window_, nullptr);
    glfwSetCursorEnterCallback(window_, nullptr);
    glfwSetWindowContentScaleCallback(window_, nullptr);
    glfwSetWindowUserPointer(window_, nullptr);
}

}  // namespace kv::ui
