/*
 * Sends the Adapters tab's requests through a fresh core client per request, built for the tab's
 * `core_url`, and stores results or the error in the tab's state.
 */
#include "app/adapter_actions.h"

#include "app/request_outcome.h"

namespace kv::app {

void refresh_adapters(AdaptersState& state, const CoreClientFactory& clients) {
    const core::CoreClient client = clients(state.core_url);
    store_list(client.list_adapters(), state.adapters, state.error);
}

void toggle_adapter(AdaptersState& state, std::string_view name, bool loaded,
                    const CoreClientFactory& clients) {
    post_then_refresh(
        [&] {
            const core::CoreClient client = clients(state.core_url);
            // `loaded` is what the row showed, so true unloads. A load sends the tab's current
            // `scale`.
            return loaded ? client.unload_adapter(name) : client.load_adapter(name, state.scale);
        },
        "", state.error, [&] { refresh_adapters(state, clients); });
}

}  // namespace kv::app
