#include "ui/tabs/model_search_section.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_model_search_section(ModelsState&, const AppServices&) {}

}  // namespace kv::ui
