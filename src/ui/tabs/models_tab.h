#pragma once

#include "app/app_services.h"
#include "app/models_state.h"

namespace kv::ui {

void draw_models_tab(ModelsState& state, const AppServices& services);

}  // namespace kv::ui
