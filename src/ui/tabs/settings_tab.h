/*
 * Declares the drawing of the Settings tab from its state and the config.
 */
#pragma once

#include "app/actions.h"
#include "app/settings_state.h"
#include "config/app_config.h"

namespace kv::ui {

void draw_settings_tab(app::SettingsState& state, config::AppConfig& config, app::Actions& actions);

}  // namespace kv::ui
