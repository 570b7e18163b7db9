#pragma once
// The Status tab's action: a new snapshot of the machine's readiness.

#include <functional>

#include "app/status_state.h"
#include "common/clock.h"
#include "probe/system_status.h"

namespace kv::app {

// Stores the snapshot `take_snapshot` gives, replacing the old one whole, then
// sets last_refresh to `now()` as it is when the snapshot is stored.
void refresh_status(StatusState& state, const std::function<probe::SystemStatus()>& take_snapshot,
                    const std::function<Instant()>& now);

}  // namespace kv::app
