/*
 * Replaces the status snapshot and stamps its time, taking the snapshot before the clock is read.
 */
#include "app/status_actions.h"

namespace kv::app {

void refresh_status(StatusState& state, const std::function<probe::SystemStatus()>& take_snapshot,
                    const std::function<Instant()>& now) {
    state.status = take_snapshot();
    state.last_refresh = now();
}

}  // namespace kv::app
