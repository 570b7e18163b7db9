/*
 * Builds each tab's starting state by copying the configuration values that state keeps into an
 * otherwise default state; the datasets state takes nothing from the configuration.
 */
#include "app/initial_states.h"

namespace kv::app {

StatusState initial_status_state(const config::AppConfig& config) {
    StatusState state;
    state.core_url = config.core_url;
    return state;
}

ModelsState initial_models_state(const config::AppConfig& config) {
    ModelsState state;
    state.core_url = config.core_url;
    return state;
}

DatasetsState initial_datasets_state(const config::AppConfig& /*config*/) {
    return {};
}

TrainingState initial_training_state(const config::AppConfig& config) {
    TrainingState state;
    state.core_url = config.core_url;
    return state;
}

AdaptersState initial_adapters_state(const config::AppConfig& config) {
    AdaptersState state;
    state.core_url = config.core_url;
    return state;
}

SettingsState initial_settings_state(const config::AppConfig& config) {
    SettingsState state;
    state.core_url = config.core_url;
    state.site_url = config.site_url;
    state.models_dir = config.models_dir;
    // An absent token becomes an empty buffer, the same empty text that save_settings turns back
    // into no token.
    state.hf_token = config.hf_token.value_or("");
    state.launch_mode = config.launch_mode;
    return state;
}

}  // namespace kv::app
