#pragma once

#include "app/adapters_state.h"

namespace kv::ui {

void draw_adapters_tab(app::AdaptersState& state);

}  // namespace kv::ui
