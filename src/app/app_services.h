#pragma once
// What the application asks of the outside world that tests replace: the
// monotonic clock, the status probe and the hub's address.

#include <functional>

#include "common/clock.h"
#include "hub/hub_endpoint.h"

namespace kv::app {

struct StatusState;

struct AppServices {
    std::function<Instant()> now = [] { return Clock::now(); };
    // Takes a new status snapshot into the state (GPU tools, memory).
    std::function<void(StatusState&)> refresh_status;
    // Where the hub searches go: the public hub in the program.
    hub::HubEndpoint hub;

    // The services of the real program.
    static AppServices system();
};

}  // namespace kv::app
