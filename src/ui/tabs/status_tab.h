#pragma once

#include "app/app_services.h"
#include "app/status_state.h"

namespace kv::ui {

void draw_status_tab(app::StatusState& state, const app::AppServices& services);

}  // namespace kv::ui
