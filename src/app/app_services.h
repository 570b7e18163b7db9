#pragma once
// What the application asks of the outside world that tests replace: the
// monotonic clock and the status probe.

#include <functional>

#include "common/clock.h"

namespace kv {

struct StatusState;

struct AppServices {
    std::function<Instant()> now = [] { return Clock::now(); };
    // Takes a new status snapshot into the state (GPU tools, memory).
    std::function<void(StatusState&)> refresh_status;

    // The services of the real program.
    static AppServices system();
};

}  // namespace kv
