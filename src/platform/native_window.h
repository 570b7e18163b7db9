#pragma once
// The window system's own handle of a GLFW window, for calls that draw the
// user's eye to it: its HWND on Windows; nullptr on X11, where nothing here
// uses one.

struct GLFWwindow;

namespace kv::platform {

void* native_window(GLFWwindow* window);

}  // namespace kv::platform
