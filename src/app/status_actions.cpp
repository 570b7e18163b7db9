#include "app/status_actions.h"

#include "probe/system_snapshot.h"

namespace kv::app {

void refresh_status(StatusState& state, const std::function<probe::SystemStatus()>& take_snapshot,
                    const std::function<Instant()>& now) {
    state.status = take_snapshot();
    state.last_refresh = now();
}

void refresh_status(StatusState& state, probe::ToolRunner& tools) {
    refresh_status(
        state, [&tools] { return probe::take_system_status("/", tools); },
        [] { return Clock::now(); });
}

}  // namespace kv::app
