/*
 * Runs the Models tab's core requests through the shared outcome helpers: a list read stored with
 * store_list, and a download posted and then followed by a fresh list read.
 */
#include "app/model_actions.h"

#include "app/request_outcome.h"

namespace kv::app {

void refresh_local_models(ModelsState& state, const CoreClientFactory& clients) {
    const core::CoreClient client = clients(state.core_url);
    store_list(client.list_models(), state.local_models, state.local_error);
}

void request_download(ModelsState& state, std::string_view model_id,
                      const CoreClientFactory& clients) {
    post_then_refresh(
        [&] {
            const core::CoreClient client = clients(state.core_url);
            return client.download_model(model_id);
        },
        "Download failed: ", state.local_error, [&] { refresh_local_models(state, clients); });
}

}  // namespace kv::app
