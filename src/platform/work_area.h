#pragma once
// The part of the screen a new window may take: the work area (the monitor's
// area less task bars and docks) of the monitor the window opens on. On
// Windows that is the monitor that holds the window where the system put it;
// on X11 the primary monitor, where the window manager places a new window
// when it is shown (before that its place is not known).

#include <optional>

struct GLFWwindow;

namespace kv::platform {

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// In the window system's coordinates (pixels); nullopt when no monitor is
// known.
std::optional<ScreenArea> opening_work_area(GLFWwindow* window);

// Whether the program keeps a new window inside that area itself: Windows
// puts a new window at a place of its own whatever its size, while on X11
// the window manager places it.
bool program_places_window();

}  // namespace kv::platform
