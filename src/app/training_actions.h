#pragma once
// The Fine-tune tab's requests to the core.

#include <optional>

#include "app/app_services.h"
#include "app/run_watch.h"
#include "app/training_state.h"

namespace kv::app {

// Starts a run with the form's values. On success marks the run started, adds
// a "🚀 Started: " line to the log and clears `error`; on failure sets `error`.
// True when the core took the run.
bool request_training(TrainingState& state, const CoreClientFactory& clients);

// Only once a run was started: replaces `status` (an earlier `error` stays),
// or sets `error` and keeps the earlier status. Returns the read, for the run
// monitor; nothing when no run was started.
std::optional<StatusRead> refresh_training_status(TrainingState& state,
                                                  const CoreClientFactory& clients);

}  // namespace kv::app
