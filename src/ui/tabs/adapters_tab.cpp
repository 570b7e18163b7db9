#include "ui/tabs/adapters_tab.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets.h"

namespace kv::ui {
namespace {

// What a row shows, copied before the rows are drawn: a button pressed in a
// row may replace the list while the rest of the rows are still drawn.
struct AdapterRow {
    std::string name;
    std::string path;
    bool loaded;
    std::optional<std::uint64_t> rank;
};

}  // namespace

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
    std::vector<AdapterRow> rows;
    rows.reserve(state.adapters.size());
    for (const core::LoRAAdapter& a : state.adapters) {
        rows.push_back({a.name, a.path, a.loaded, a.rank});
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        IdScope scope(static_cast<int>(i));
        const AdapterRow& adapter = rows[i];
        {
            Row row;
            label(adapter.loaded ? "⚡" : "  ");
            label(adapter.name);
            if (adapter.rank) {
                label("rank=" + std::to_string(*adapter.rank));
            }
            if (button(adapter.loaded ? "Unload" : "Load")) {
                actions.toggle_adapter(state, adapter.name, adapter.loaded);
            }
        }
        label("  " + adapter.path);
    }
    if (state.adapters.empty()) {
        label("No adapters found. Press Refresh.");
    }
}

}  // namespace kv::ui
