#pragma once
// The application object: owns the configuration, the current tab, every
// tab's state and the route of the actions with the services they use.
// Drawing lives in src/ui; this is plain state and its rules.

#include <chrono>
#include <optional>

#include "app/actions.h"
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
    // The token in the credential store is still to be looked up: only the
    // Settings tab shows it, so the lookup waits until that tab is first
    // shown.
    bool stored_token_pending = false;
    Actions actions;

    // Loads the configuration file and builds every tab state from it; the
    // stored token is looked up when the Settings tab is first shown.
    explicit GatewayApp(AppServices services = {});
    // Builds the states from a configuration already loaded, token included.
    GatewayApp(config::AppConfig config, AppServices services);

    // A click on a tab-row button.
    void select_tab(Tab selected);

    // The frame's work before anything is drawn: the automatic status
    // refresh, a read of the training run when following it, and on the
    // Settings tab the token's lookup if still pending.
    void update();

    // When the frame loop has to wake with no input: the next read of a
    // followed training run (possibly already past); nothing while "Follow
    // run" is unticked, so that the idle window sleeps until an event.
    std::optional<Instant> next_wake() const;

    // The automatic status refresh: on the Status tab, when none has run yet
    // or the last one started at least five seconds ago. A refresh that took
    // longer than half of that is followed by a pause at least as long as
    // itself, so that slow tools never fill the frames that follow one input
    // with refreshes and the window stays usable.
    void auto_refresh_status();

  private:
    void follow_training_run();
    void read_token_if_shown();
};

}  // namespace kv::app
