/*
 * Draws the Models tab as the hub search above a separator and the core's models below it, both on
 * the same ModelsState.
 */
#include "ui/tabs/models_tab.h"

#include "ui/tabs/local_models_section.h"
#include "ui/tabs/model_search_section.h"
#include "ui/widgets.h"

namespace kv::ui {

void draw_models_tab(app::ModelsState& state, app::Actions& actions) {
    draw_model_search_section(state, actions);
    separator();
    draw_local_models_section(state, actions);
}

}  // namespace kv::ui
