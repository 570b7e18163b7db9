#pragma once

#include "app/app_services.h"
#include "app/models_state.h"

namespace kv::ui {

void draw_models_tab(app::ModelsState& state, const app::AppServices& services);

}  // namespace kv::ui
