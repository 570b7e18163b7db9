#include "app/status_actions.h"

#include "probe/system_snapshot.h"

namespace kv {

void refresh_status(StatusState& state, const std::function<probe::SystemStatus()>& take_snapshot,
                    const std::function<Instant()>& now) {
    state.status = take_snapshot();
    state.last_refresh = now();
}

void refresh_status(StatusState& state) {
    refresh_status(
        state, [] { return probe::take_system_status(); }, [] { return Clock::now(); });
}

}  // namespace kv
