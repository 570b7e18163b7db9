// X11: the primary monitor's work area, as GLFW reads it (_NET_WORKAREA from
// the window manager, or the whole monitor without one).
#include <GLFW/glfw3.h>

#include "platform/work_area.h"

namespace kv::platform {

std::optional<ScreenArea> opening_work_area(GLFWwindow* /*window*/) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) {
        return std::nullopt;
    }
    ScreenArea area;
    glfwGetMonitorWorkarea(monitor, &area.x, &area.y, &area.width, &area.height);
    if (area.width <= 0 || area.height <= 0) {
        return std::nullopt;
    }
    return area;
}

bool program_places_window() {
    return false;
}

}  // namespace kv::platform
