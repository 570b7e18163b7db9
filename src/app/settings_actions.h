#pragma once
// The Settings tab's action: store the edited settings.

#include "app/settings_state.h"
#include "config/app_config.h"

namespace kv::app {

// Copies the edit buffers into `config` as typed (an empty token buffer means
// no token), writes the configuration and records the outcome in the state:
// `saved` on success, the error's display text in `message` on failure.
// `config` keeps the new values either way; the buffers are left as they are.
void save_settings(SettingsState& state, config::AppConfig& config);

}  // namespace kv::app
