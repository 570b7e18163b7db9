#pragma once

#include <optional>
#include <string>

#include "common/clock.h"
#include "probe/system_status.h"

namespace kv::app {

struct StatusState {
    std::optional<probe::SystemStatus> status;
    std::string core_url;
    std::optional<Instant> last_refresh;  // when the last refresh finished
};

}  // namespace kv::app
