#pragma once
// The fixed layout of config.json.

#include <string>

#include "config/app_config.h"

namespace kv::config {

// The file's text: one member per line in the record's order, indented by two
// spaces, the token always null, no line break after the closing brace.
std::string write_config_text(const AppConfig& config);

}  // namespace kv::config
