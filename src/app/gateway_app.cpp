/*
 * Holds the application's state for one window and decides, once per frame in update, which
 * automatic work runs: a status refresh while the Status tab is shown, a follow read whenever it
 * is due, and a single read of the stored token once Settings is shown. Explicit button actions go
 * through `actions`. next_wake tells an idle frame loop when the next follow read falls.
 */
#include "app/gateway_app.h"

#include <algorithm>
#include <utility>

#include "app/initial_states.h"

namespace kv::app {

GatewayApp::GatewayApp(AppServices services)
    : GatewayApp(config::AppConfig::load_file(), std::move(services)) {
    // Set only in the constructor that loads the settings file. The other constructor never reads
    // the stored token.
    stored_token_pending = true;
}

GatewayApp::GatewayApp(config::AppConfig loaded, AppServices services)
    : config(std::move(loaded)),
      tab(tab_from_stored_name(config.selected_tab).value_or(Tab::Status)),
      status_state(initial_status_state(config)),
      models_state(initial_models_state(config)),
      datasets_state(initial_datasets_state(config)),
      training_state(initial_training_state(config)),
      adapters_state(initial_adapters_state(config)),
      settings_state(initial_settings_state(config)),
      actions(std::move(services)) {}

void GatewayApp::select_tab(Tab selected) {
    tab = selected;
    config.selected_tab = std::string(tab_info(selected).stored_name);
    // Clearing the last refresh time makes a newly shown Status tab refresh on the next update.
    last_auto_refresh.reset();
    // The click's frame draws the tab's body: the token is there for it.
    read_token_if_shown();
}

void GatewayApp::update() {
    // Order matters: the status refresh and follow read run before the token read, each through
    // the executor in turn.
    auto_refresh_status();
    follow_training_run();
    read_token_if_shown();
}

std::optional<Instant> GatewayApp::next_wake() const {
    return training_state.watch.follow.next_read();
}

void GatewayApp::follow_training_run() {
    // Whatever tab is shown.
    if (training_state.watch.follow.due(actions.now())) {
        actions.follow_training_run(training_state);
    }
}

void GatewayApp::auto_refresh_status() {
    const Instant now = actions.now();
    if (tab != Tab::Status) {
        return;
    }
    if (last_auto_refresh &&
        now - *last_auto_refresh <
            std::max<Clock::duration>(kAutoRefreshInterval, 2 * last_auto_refresh_took)) {
        return;
    }
    actions.refresh_status(status_state);
    // Stamped with the start time, while the duration is measured after the refresh.
    last_auto_refresh = now;
    last_auto_refresh_took = actions.now() - now;
}

void GatewayApp::read_token_if_shown() {
    if (tab != Tab::Settings || !stored_token_pending) {
        return;
    }
    // Cleared before the read, so the token is read at most once, even if the read throws.
    stored_token_pending = false;
    actions.read_stored_token(settings_state, config);
}

}  // namespace kv::app
