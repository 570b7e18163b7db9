#pragma once

#include "app/settings_state.h"
#include "config/app_config.h"

namespace kv::ui {

void draw_settings_tab(app::SettingsState& state, config::AppConfig& config);

}  // namespace kv::ui
