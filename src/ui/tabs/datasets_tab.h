/*
 * Declares the drawing of the datasets tab from its state.
 */
#pragma once

#include "app/actions.h"
#include "app/datasets_state.h"

namespace kv::ui {

void draw_datasets_tab(app::DatasetsState& state, app::Actions& actions);

}  // namespace kv::ui
