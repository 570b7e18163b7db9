#include "ui/tabs/models_tab.h"

#include "ui/tabs/local_models_section.h"
#include "ui/tabs/model_search_section.h"
#include "ui/widgets.h"

namespace kv::ui {

void draw_models_tab(app::ModelsState& state, const app::AppServices& services) {
    draw_model_search_section(state, services);
    separator();
    draw_local_models_section(state);
}

}  // namespace kv::ui
