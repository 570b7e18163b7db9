#include "app/gateway_app.h"

#include <algorithm>
#include <utility>

namespace kv::app {

GatewayApp::GatewayApp(AppServices app_services)
    : GatewayApp(config::AppConfig::load(), std::move(app_services)) {}

GatewayApp::GatewayApp(config::AppConfig loaded, AppServices app_services)
    : config(std::move(loaded)), services(std::move(app_services)) {
    tab = tab_from_stored_name(config.selected_tab).value_or(Tab::Status);
    status_state.core_url = config.core_url;
    models_state.core_url = config.core_url;
    training_state.core_url = config.core_url;
    adapters_state.core_url = config.core_url;
    settings_state.core_url = config.core_url;
    settings_state.site_url = config.site_url;
    settings_state.models_dir = config.models_dir;
    settings_state.hf_token = config.hf_token.value_or("");
    settings_state.launch_mode = config.launch_mode;
}

void GatewayApp::select_tab(Tab selected) {
    tab = selected;
    config.selected_tab = std::string(tab_info(selected).stored_name);
    last_auto_refresh.reset();
}

void GatewayApp::auto_refresh_status() {
    const Instant now = services.now();
    if (tab != Tab::Status) {
        return;
    }
    if (last_auto_refresh &&
        now - *last_auto_refresh <
            std::max<Clock::duration>(kAutoRefreshInterval, 2 * last_auto_refresh_took)) {
        return;
    }
    if (services.refresh_status) {
        services.refresh_status(status_state);
    }
    last_auto_refresh = now;
    last_auto_refresh_took = services.now() - now;
}

}  // namespace kv::app
