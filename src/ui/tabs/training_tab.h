#pragma once

#include "app/training_state.h"

namespace kv::ui {

void draw_training_tab(app::TrainingState& state);

}  // namespace kv::ui
