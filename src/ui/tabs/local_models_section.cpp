#include "ui/tabs/local_models_section.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_local_models_section(ModelsState&) {}

}  // namespace kv::ui
