#include "config/config_writer.h"

#include <nlohmann/json.hpp>

namespace kv::config {

std::string write_config_text(const AppConfig& config) {
    // ordered_json keeps the members in insertion order.
    nlohmann::ordered_json object;
    object["core_url"] = config.core_url;
    object["site_url"] = config.site_url;
    object["models_dir"] = config.models_dir;
    object["hf_token"] = nullptr;  // the token lives in the credential store
    object["launch_mode"] = stored_name(config.launch_mode);
    object["selected_tab"] = config.selected_tab;
    object["dark_theme"] = config.dark_theme;
    // Text that is not UTF-8 is written with U+FFFD in place of the bad bytes
    // (the reader would refuse the whole file otherwise); dump never throws then.
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kv::config
