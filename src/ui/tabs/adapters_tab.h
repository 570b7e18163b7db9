/*
 * Declares the drawing of the adapters tab from its state.
 */
#pragma once

#include "app/actions.h"
#include "app/adapters_state.h"

namespace kv::ui {

void draw_adapters_tab(app::AdaptersState& state, app::Actions& actions);

}  // namespace kv::ui
