#include "app/app_services.h"

#include <memory>

#include "app/status_actions.h"

namespace kv::app {

AppServices AppServices::system() {
    AppServices services;
    // One runner for the program's life: it remembers which tools rest after
    // a time-out, for the manual and the automatic refresh alike.
    services.refresh_status = [tools = std::make_shared<probe::ToolRunner>()](StatusState& state) {
        app::refresh_status(state, *tools);
    };
    return services;
}

}  // namespace kv::app
