/*
 * Builds a start request from the form's values in `TrainingState`, sends it to the core, and
 * records the outcome in that same state. A separate call asks the core for the run's status, but
 * only once a start has succeeded.
 */
#include "app/training_actions.h"

#include <string>

#include "app/pictographs.h"
#include "core/wire_numbers.h"

namespace kv::app {

bool request_training(TrainingState& state, const CoreClientFactory& clients) {
    const core::TrainingRequest request{
        .base_model = state.base_model,
        .dataset = state.dataset,
        .rank = state.rank,
        .learning_rate = state.learning_rate,
        .epochs = state.epochs,
        .batch_size = state.batch_size,
    };
    // A new client is made from the factory on each call, using the current `core_url`, so a
    // changed URL is used by the next request.
    const core::CoreClient client = clients(state.core_url);
    auto started = client.start_training(request);
    if (!started) {
        state.error = started.error().display();
        return false;
    }
    state.running = true;
    state.log.push_back(KV_PICTOGRAPH_ROCKET " Started: " + std::to_string(request.epochs) +
                        " epochs, rank=" + std::to_string(request.rank) +
                        ", lr=" + core::scientific_whole_mantissa(request.learning_rate));
    // The error is cleared only after the log line is written, so a failed start leaves both the
    // log and `running` as they were.
    state.error.reset();
    return true;
}

std::optional<StatusRead> refresh_training_status(TrainingState& state,
                                                  const CoreClientFactory& clients) {
    if (!state.running) {
        return std::nullopt;
    }
    const core::CoreClient client = clients(state.core_url);
    StatusRead status = client.training_status();
    if (!status) {
        state.error = status.error().display();
    } else {
        state.status = *status;
    }
    // The read is returned whether it succeeded or failed, so the caller gets the same result that
    // was written into the state.
    return status;
}

}  // namespace kv::app
