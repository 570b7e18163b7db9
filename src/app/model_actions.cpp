#include "app/model_actions.h"

namespace kv {

void refresh_local_models(ModelsState& state, core::CoreTimeouts timeouts) {
    core::CoreClient client(state.core_url, timeouts);
    auto models = client.list_models();
    if (!models) {
        state.local_error = models.error().display();
        return;
    }
    state.local_models = std::move(*models);
    state.local_error.reset();
}

void request_download(ModelsState& state, std::string_view model_id, core::CoreTimeouts timeouts) {
    {
        core::CoreClient client(state.core_url, timeouts);
        auto done = client.download_model(model_id);
        if (!done) {
            state.local_error = "Download failed: " + done.error().display();
            return;
        }
    }
    refresh_local_models(state, timeouts);
}

}  // namespace kv
