#include "app/adapter_actions.h"

namespace kv {

void refresh_adapters(AdaptersState& state, core::CoreTimeouts timeouts) {
    core::CoreClient client(state.core_url, timeouts);
    auto adapters = client.list_adapters();
    if (!adapters) {
        state.error = adapters.error().display();
        return;
    }
    state.adapters = std::move(*adapters);
    state.error.reset();
}

void toggle_adapter(AdaptersState& state, std::string_view name, bool loaded,
                    core::CoreTimeouts timeouts) {
    {
        core::CoreClient client(state.core_url, timeouts);
        auto done = loaded ? client.unload_adapter(name) : client.load_adapter(name, state.scale);
        if (!done) {
            state.error = done.error().display();
            return;
        }
    }
    refresh_adapters(state, timeouts);
}

}  // namespace kv
