#pragma once
// The program's icon on its main window.

struct GLFWwindow;

namespace kv::ui {

// Gives `window` the program's icon. On X11 the window carries it itself
// (_NET_WM_ICON), so a task bar shows it without the desktop entry; the
// images are made at build time from the same pictures as the desktop
// entry's icon, so nothing is decoded at start. On Windows the window already
// takes the icon of the program's resources, and this does nothing.
void set_window_icon(GLFWwindow* window);

}  // namespace kv::ui
