#pragma once
// The Settings tab's action: store the edited settings.

#include "app/app_services.h"
#include "app/settings_state.h"
#include "config/app_config.h"

namespace kv::app {

// Copies the edit buffers into `config` as typed (an empty token buffer means
// no token), writes the configuration and records the outcome in the state:
// `saved` on success, the error's display text in `message` on failure.
// `config` keeps the new values either way; the buffers are left as they are.
void save_settings(SettingsState& state, config::AppConfig& config, const SettingsStore& store);

// Takes the stored token into `config` and the token buffer: done once,
// before the Settings tab is first drawn.
void read_stored_token(SettingsState& state, config::AppConfig& config, const SettingsStore& store);

}  // namespace kv::app
