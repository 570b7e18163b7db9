#pragma once
// The Models tab's requests to the core. Each makes its own client from the
// tab's copy of the core URL and leaves its outcome in the state.

#include <string_view>

#include "app/app_services.h"
#include "app/models_state.h"

namespace kv::app {

// Replaces `local_models` and clears `local_error`, or sets `local_error` and
// keeps the list.
void refresh_local_models(ModelsState& state, const CoreClientFactory& clients);

// Asks the core to download a hub model; on success reads the list again, on
// failure sets `local_error` to "Download failed: {error}".
void request_download(ModelsState& state, std::string_view model_id,
                      const CoreClientFactory& clients);

}  // namespace kv::app
