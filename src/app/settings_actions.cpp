#include "app/settings_actions.h"

namespace kv::app {

void save_settings(SettingsState& state, config::AppConfig& config) {
    config.core_url = state.core_url;
    config.site_url = state.site_url;
    config.models_dir = state.models_dir;
    config.hf_token =
        state.hf_token.empty() ? std::nullopt : std::optional<std::string>(state.hf_token);
    config.launch_mode = state.launch_mode;

    if (auto saved = config::AppConfig::save(config)) {
        state.saved = true;
        state.message.reset();
    } else {
        state.saved = false;
        state.message = saved.error().display();
    }
}

}  // namespace kv::app
