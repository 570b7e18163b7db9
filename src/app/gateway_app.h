#pragma once
// The application object: owns the configuration, the current tab and every
// tab's state. Drawing lives in src/ui; this is plain state and its rules.

#include <chrono>
#include <optional>

#include "app/adapters_state.h"
#include "app/app_services.h"
#include "app/datasets_state.h"
#include "app/models_state.h"
#include "app/settings_state.h"
#include "app/status_state.h"
#include "app/tab.h"
#include "app/training_state.h"
#include "config/app_config.h"

namespace kv::app {

inline constexpr std::chrono::seconds kAutoRefreshInterval{5};

struct GatewayApp {
    config::AppConfig config;
    Tab tab = Tab::Status;
    std::optional<Instant> last_auto_refresh;
    // How long the last automatic refresh held the frame.
    Clock::duration last_auto_refresh_took{};
    StatusState status_state;
    ModelsState models_state;
    DatasetsState datasets_state;
    TrainingState training_state;
    AdaptersState adapters_state;
    SettingsState settings_state;
    AppServices services;

    // Loads the configuration and builds every tab state from it.
    explicit GatewayApp(AppServices services = AppServices::system());
    // Builds the states from a configuration already loaded.
    GatewayApp(config::AppConfig config, AppServices services);

    // A click on a tab-row button.
    void select_tab(Tab selected);

    // The automatic status refresh at the start of a frame: on the Status tab,
    // when none has run yet or the last one started at least five seconds
    // ago. A refresh that took longer than half of that is followed by a pause
    // at least as long as itself, so that slow tools never fill the frames
    // that follow one input with refreshes and the window stays usable.
    void auto_refresh_status();
};

}  // namespace kv::app
