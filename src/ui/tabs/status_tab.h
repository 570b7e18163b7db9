#pragma once

#include "app/app_services.h"
#include "app/status_state.h"

namespace kv::ui {

void draw_status_tab(StatusState& state, const AppServices& services);

}  // namespace kv::ui
