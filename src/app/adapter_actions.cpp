#include "app/adapter_actions.h"

#include "app/request_outcome.h"

namespace kv::app {

void refresh_adapters(AdaptersState& state, core::CoreTimeouts timeouts) {
    const core::CoreClient client(state.core_url, timeouts);
    store_list(client.list_adapters(), state.adapters, state.error);
}

void toggle_adapter(AdaptersState& state, std::string_view name, bool loaded,
                    core::CoreTimeouts timeouts) {
    post_then_refresh(
        [&] {
            const core::CoreClient client(state.core_url, timeouts);
            return loaded ? client.unload_adapter(name) : client.load_adapter(name, state.scale);
        },
        "", state.error, [&] { refresh_adapters(state, timeouts); });
}

}  // namespace kv::app
