/*
 * Declares the drawing of the Models tab from its state.
 */
#pragma once

#include "app/actions.h"
#include "app/models_state.h"

namespace kv::ui {

void draw_models_tab(app::ModelsState& state, app::Actions& actions);

}  // namespace kv::ui
