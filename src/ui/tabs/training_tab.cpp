#include "ui/tabs/training_tab.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_training_tab(TrainingState&) {}

}  // namespace kv::ui
