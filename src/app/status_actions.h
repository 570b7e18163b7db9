#pragma once
// The Status tab's action: a new snapshot of the machine's readiness.

#include <functional>

#include "app/status_state.h"
#include "common/clock.h"
#include "probe/system_status.h"
#include "probe/tool_runner.h"

namespace kv::app {

// Stores the snapshot `take_snapshot` gives, replacing the old one whole, then
// sets last_refresh to `now()` as it is when the snapshot is stored.
void refresh_status(StatusState& state, const std::function<probe::SystemStatus()>& take_snapshot,
                    const std::function<Instant()>& now);

// The program's refresh: physical memory and the GPU probe of this machine
// with its tools run by `tools`, timed by the monotonic clock.
void refresh_status(StatusState& state, probe::ToolRunner& tools);

}  // namespace kv::app
