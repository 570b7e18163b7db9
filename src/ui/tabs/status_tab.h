/*
 * Declares the drawing of the System Status tab from its state.
 */
#pragma once

#include "app/actions.h"
#include "app/status_state.h"

namespace kv::ui {

void draw_status_tab(app::StatusState& state, app::Actions& actions);

}  // namespace kv::ui
