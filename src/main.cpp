// Start-up: the logger, the main window and the application it runs.

#include <cstdio>
#include <memory>
#include <string>

#include "app/gateway_app.h"
#include "log/logger.h"
#include "platform/console.h"
#include "ui/window/window_runner.h"

namespace {

constexpr kv::ui::WindowSpec kWindow{
    "Korvendale - AI Gateway",
    "Korvendale",
    {1200, 800},  // points
    {800, 600},
};

}  // namespace

int main() {
    kv::log::install_logger();
    // The application is built once the window is open, and reads its
    // configuration then.
    if (auto error =
            kv::ui::run_window(kWindow, [] { return std::make_unique<kv::app::GatewayApp>(); })) {
        const std::string line = "Error running app: " + *error;
        std::fprintf(stderr, "%s\n", line.c_str());
        // Started by a double-click, the console closes as the program exits.
        if (kv::platform::console_closes_with_program()) {
            kv::platform::show_error_box(kWindow.title, line);
        }
        return 1;
    }
    return 0;
}
