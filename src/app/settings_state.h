#pragma once

#include <optional>
#include <string>

#include "config/app_config.h"

namespace kv::app {

// Edit buffers of the Settings tab, filled once at start.
struct SettingsState {
    std::string core_url;
    std::string site_url;
    std::string models_dir;
    std::string hf_token;
    std::optional<std::string> message;  // display text of the last failed save
    bool saved = false;
    config::LaunchMode launch_mode = config::LaunchMode::Local;
};

}  // namespace kv::app
