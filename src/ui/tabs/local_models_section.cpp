/*
 * Draws the core's models: a heading with a Refresh button that calls the actions, any error in
 * red, then a scrolled list with a fire mark for a loaded model, its name and its size in MB when
 * known, or a hint when the list is empty.
 */
#include "ui/tabs/local_models_section.h"

#include <cstddef>

#include "common/number_format.h"
#include "ui/widgets.h"

namespace kv::ui {

void draw_local_models_section(app::ModelsState& state, app::Actions& actions) {
    {
        Row row;
        heading("💾 Local Models");
        if (button("🔄 Refresh")) {
            actions.refresh_local_models(state);
        }
    }
    if (state.local_error) {
        colored_label(kRed, *state.local_error);
    }
    ScrollArea area("local_models");
    // One line per model, so every row has the height item_height(1, 0).
    list_items(state.local_models.size(), item_height(1, 0), [&state](std::size_t i) {
        IdScope scope(static_cast<int>(i));
        const core::LocalModel& model = state.local_models[i];
        Row row;
        label(model.loaded ? "🔥" : "  ");
        label(model.name);
        if (model.size_mb) {
            label(format_rounded(*model.size_mb) + " MB");
        }
    });
    if (state.local_models.empty()) {
        label("No local models. Search and download above.");
    }
}

}  // namespace kv::ui
