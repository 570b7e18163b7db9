#pragma once

#include "app/app_services.h"
#include "app/datasets_state.h"

namespace kv::ui {

void draw_datasets_tab(app::DatasetsState& state, const app::AppServices& services);

}  // namespace kv::ui
