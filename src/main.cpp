// Start-up: the logger, the main window and the application it runs.

#include <cstdio>
#include <memory>

#include "app/gateway_app.h"
#include "log/logger.h"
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
        std::fprintf(stderr, "Error running app: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
