#pragma once
// What the application asks of the outside world: one set for the program's
// life, owned by GatewayApp. A default-made set is the program's own; tests
// replace any member. The actions call them through the executor, one action
// at a time (executor.h), so none is called from two threads at once.

#include <functional>
#include <string>

#include "common/api_error.h"
#include "common/clock.h"
#include "common/result.h"
#include "config/app_config.h"
#include "core/core_client.h"
#include "hub/hub_endpoint.h"
#include "probe/system_status.h"
#include "probe/tool_runner.h"

namespace kv::app {

// Makes the client of one action for a core URL; the client is dropped at
// the action's end.
using CoreClientFactory = std::function<core::CoreClient(const std::string& base_url)>;
// Takes a new snapshot of the machine's readiness (memory, the GPU tools).
using StatusProbe = std::function<probe::SystemStatus()>;
// Shows a desktop notification with a title and a body, and returns at once.
using Notify = std::function<void(const std::string& title, const std::string& body)>;

// Clients with these time-outs (the program's: 10 s for the head, 10 for the body).
CoreClientFactory core_client_factory(core::CoreTimeouts timeouts = {});
// The probe of this machine. Its tools are run by one runner for the life of
// the probe and its copies, so that a tool that ran out of time rests before
// it is started again, for the manual and the automatic refresh alike.
StatusProbe machine_status_probe(probe::ToolBudget budget = {});
// Notifications through the desktop (platform/notifications.h), which also
// draw the eye to `native_window` where the system does that (Windows: its
// HWND); nullptr for none. Called on the thread that owns the window.
Notify desktop_notifications(void* native_window = nullptr);

// The settings file and the credential store that holds the hub token.
struct SettingsStore {
    std::function<Result<void, ApiError>(const config::AppConfig&)> save = &config::AppConfig::save;
    // Takes the stored token into the configuration (config::take_stored_token).
    std::function<void(config::AppConfig&)> take_token = &config::take_stored_token;
};

struct AppServices {
    std::function<Instant()> now = [] { return Clock::now(); };
    CoreClientFactory core_client = core_client_factory();
    // Where the hub searches go: the public hub in the program. Each search
    // makes its own client.
    hub::HubEndpoint hub;
    StatusProbe status_probe = machine_status_probe();
    SettingsStore settings;
    // Hands a web address to the default browser; returns at once.
    std::function<void(const std::string& url)> open_in_browser;
    // Says that a followed training run has ended.
    Notify notify = desktop_notifications();

    AppServices();
};

}  // namespace kv::app
