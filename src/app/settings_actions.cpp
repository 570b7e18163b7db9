/*
 * Moves settings between the Settings tab's buffers and the configuration: a save copies the
 * buffers into the config and records the store's outcome, and a token read fills the token buffer
 * from what the store puts into the config.
 */
#include "app/settings_actions.h"

namespace kv::app {

void save_settings(SettingsState& state, config::AppConfig& config, const SettingsStore& store) {
    config.core_url = state.core_url;
    config.site_url = state.site_url;
    config.models_dir = state.models_dir;
    config.hf_token =
        state.hf_token.empty() ? std::nullopt : std::optional<std::string>(state.hf_token);
    config.launch_mode = state.launch_mode;

    if (auto saved = store.save(config)) {
        state.saved = true;
        state.message.reset();
    } else {
        state.saved = false;
        state.message = saved.error().display();
    }
}

void read_stored_token(SettingsState& state, config::AppConfig& config,
                       const SettingsStore& store) {
    store.take_token(config);
    state.hf_token = config.hf_token.value_or("");
}

}  // namespace kv::app
