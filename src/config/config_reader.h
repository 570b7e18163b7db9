#pragma once
// The strict reader of config.json.

#include <optional>
#include <string_view>

#include "config/app_config.h"

namespace kv::config {

// The record held by the text, or nullopt when the text breaks any rule of
// the file: one JSON object with the five required keys, each of the seven
// known keys at most once and of its type, other keys skipped whatever their
// value, nesting at most 127 levels, blanks only around it, no byte-order mark.
// The token is taken from the text as it stands (absent when missing or null).
std::optional<AppConfig> read_config_text(std::string_view text);

}  // namespace kv::config
