#pragma once

#include "app/actions.h"
#include "app/models_state.h"

namespace kv::ui {

// Lower half of the Models tab: the core's models.
void draw_local_models_section(app::ModelsState& state, app::Actions& actions);

}  // namespace kv::ui
