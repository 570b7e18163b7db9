#pragma once
// The settings file as written for the default record after a save from the
// Settings tab: the exact bytes several tests compare with.

#include <string>

namespace kv::test {

// The file written for the default record after a save from the Settings tab.
inline const std::string kDefaultSettingsFile =
    "{\n"
    "  \"core_url\": \"http://127.0.0.1:7799\",\n"
    "  \"site_url\": \"https://korvendale.ai\",\n"
    "  \"models_dir\": \"./models\",\n"
    "  \"hf_token\": null,\n"
    "  \"launch_mode\": \"local\",\n"
    "  \"selected_tab\": \"Settings\",\n"
    "  \"dark_theme\": true\n"
    "}";

}  // namespace kv::test
