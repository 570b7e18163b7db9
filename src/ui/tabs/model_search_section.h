#pragma once

#include "app/app_services.h"
#include "app/models_state.h"

namespace kv::ui {

// Upper half of the Models tab: hub search and its results.
void draw_model_search_section(ModelsState& state, const AppServices& services);

}  // namespace kv::ui
