#pragma once
// The program's window: GLFW with OpenGL 3, the frame runner at the window's
// content scale, and the pacing of frames (a few after every event, none
// while nothing happens).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/gateway_app.h"
#include "ui/display_scale.h"

namespace kv::ui {

struct WindowSpec {
    const char* title;
    // The application's identifier for the window system (the X11 class).
    const char* app_id;
    // In points, drawn at the window's content scale.
    Extent size;
    Extent min_size;
};

// Builds the application once the window is open; called once.
using AppFactory = std::function<std::unique_ptr<app::GatewayApp>()>;

// Opens the window, builds the application and runs its frames until the
// window is closed; the application is then dropped. The toolkit's error
// text when the window cannot be opened.
std::optional<std::string> run_window(const WindowSpec& spec, const AppFactory& make_app);

}  // namespace kv::ui
