#include "app/model_actions.h"

#include "app/request_outcome.h"

namespace kv::app {

void refresh_local_models(ModelsState& state, core::CoreTimeouts timeouts) {
    const core::CoreClient client(state.core_url, timeouts);
    store_list(client.list_models(), state.local_models, state.local_error);
}

void request_download(ModelsState& state, std::string_view model_id, core::CoreTimeouts timeouts) {
    post_then_refresh(
        [&] {
            const core::CoreClient client(state.core_url, timeouts);
            return client.download_model(model_id);
        },
        "Download failed: ", state.local_error, [&] { refresh_local_models(state, timeouts); });
}

}  // namespace kv::app
