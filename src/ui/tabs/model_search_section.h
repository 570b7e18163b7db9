#pragma once

#include "app/actions.h"
#include "app/models_state.h"

namespace kv::ui {

// Upper half of the Models tab: hub search and its results.
void draw_model_search_section(app::ModelsState& state, app::Actions& actions);

}  // namespace kv::ui
