#include "app/training_actions.h"

#include <string>

#include "app/pictographs.h"
#include "core/wire_numbers.h"

namespace kv::app {

void request_training(TrainingState& state, const CoreClientFactory& clients) {
    const core::TrainingRequest request{
        .base_model = state.base_model,
        .dataset = state.dataset,
        .rank = state.rank,
        .learning_rate = state.learning_rate,
        .epochs = state.epochs,
        .batch_size = state.batch_size,
    };
    const core::CoreClient client = clients(state.core_url);
    auto started = client.start_training(request);
    if (!started) {
        state.error = started.error().display();
        return;
    }
    state.running = true;
    state.log.push_back(KV_PICTOGRAPH_ROCKET " Started: " + std::to_string(request.epochs) +
                        " epochs, rank=" + std::to_string(request.rank) +
                        ", lr=" + core::scientific_whole_mantissa(request.learning_rate));
    state.error.reset();
}

void refresh_training_status(TrainingState& state, const CoreClientFactory& clients) {
    if (!state.running) {
        return;
    }
    const core::CoreClient client = clients(state.core_url);
    auto status = client.training_status();
    if (!status) {
        state.error = status.error().display();
        return;
    }
    state.status = std::move(*status);
}

}  // namespace kv::app
