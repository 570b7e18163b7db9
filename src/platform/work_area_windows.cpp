// Windows: the work area of the monitor that holds the window (the nearest
// one when it lies on none), in physical pixels as the program is aware of
// each monitor's scale.

// clang-format off
#include <windows.h>
// clang-format on
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "platform/work_area.h"

namespace kv::platform {

std::optional<ScreenArea> opening_work_area(GLFWwindow* window) {
    HMONITOR monitor = MonitorFromWindow(glfwGetWin32Window(window), MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == FALSE) {
        return std::nullopt;
    }
    const RECT& work = info.rcWork;
    if (work.right <= work.left || work.bottom <= work.top) {
        return std::nullopt;
    }
    return ScreenArea{work.left, work.top, work.right - work.left, work.bottom - work.top};
}

bool program_places_window() {
    return true;
}

}  // namespace kv::platform
