#pragma once

#include "app/adapters_state.h"

namespace kv::ui {

void draw_adapters_tab(AdaptersState& state);

}  // namespace kv::ui
