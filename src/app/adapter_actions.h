#pragma once
// The Adapters tab's requests to the core.

#include <string_view>

#include "app/adapters_state.h"
#include "app/app_services.h"

namespace kv::app {

// Replaces `adapters` and clears `error`, or sets `error` and keeps the list.
void refresh_adapters(AdaptersState& state, const CoreClientFactory& clients);

// Unloads the adapter when the row showed it loaded, otherwise loads it with
// the current `scale`; on success reads the list again, on failure sets `error`.
void toggle_adapter(AdaptersState& state, std::string_view name, bool loaded,
                    const CoreClientFactory& clients);

}  // namespace kv::app
