// clang-format off
#include <windows.h>
// clang-format on
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "platform/native_window.h"

namespace kv::platform {

void* native_window(GLFWwindow* window) {
    return glfwGetWin32Window(window);
}

}  // namespace kv::platform
