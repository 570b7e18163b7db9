#pragma once

#include "app/models_state.h"

namespace kv::ui {

// Lower half of the Models tab: the core's models.
void draw_local_models_section(app::ModelsState& state);

}  // namespace kv::ui
