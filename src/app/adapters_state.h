#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records.h"

namespace kv::app {

struct AdaptersState {
    std::vector<core::LoRAAdapter> adapters;
    std::optional<std::string> error;
    float scale = 1.0f;  // strength sent with every load
    std::string core_url;
};

}  // namespace kv::app
