/*
 * Declares the drawing of the Fine-tune tab from its state.
 */
#pragma once

#include "app/actions.h"
#include "app/training_state.h"

namespace kv::ui {

void draw_training_tab(app::TrainingState& state, app::Actions& actions);

}  // namespace kv::ui
