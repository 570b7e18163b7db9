#include "ui/tabs/adapters_tab.h"

#include <cstddef>
#include <string>
#include <vector>

#include "ui/widgets.h"

namespace kv::ui {

void draw_adapters_tab(app::AdaptersState& state, app::Actions& actions) {
    heading("🔧 LoRA Adapters");
    {
        Row row;
        if (button("🔄 Refresh")) {
            actions.refresh_adapters(state);
        }
    }
    if (state.error) {
        colored_label(kRed, *state.error);
    }
    separator();
    label("Scale (alpha):");
    slider_float("scale", state.scale, 0.1f, 2.0f);
    separator();

    ScrollArea area("adapters");
    // The rows are drawn from the list as it is now; only a button pressed in
    // a row replaces it, and the rows after that one come from a copy taken
    // before the press.
    std::vector<core::LoRAAdapter> kept;
    const std::vector<core::LoRAAdapter>* rows = &state.adapters;
    list_items(state.adapters.size(), item_height(1, 1), [&](std::size_t i) {
        IdScope scope(static_cast<int>(i));
        const core::LoRAAdapter& adapter = (*rows)[i];
        {
            Row row;
            label(adapter.loaded ? "⚡" : "  ");
            label(adapter.name);
            if (adapter.rank) {
                label("rank=" + std::to_string(*adapter.rank));
            }
            if (button(adapter.loaded ? "Unload" : "Load")) {
                if (rows == &state.adapters) {
                    kept = state.adapters;
                    rows = &kept;
                }
                actions.toggle_adapter(state, kept[i].name, kept[i].loaded);
            }
        }
        label("  " + (*rows)[i].path);
    });
    if (state.adapters.empty()) {
        label("No adapters found. Press Refresh.");
    }
}

}  // namespace kv::ui
