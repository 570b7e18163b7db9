/*
 * Draws the Datasets tab: a search field and button that hand the query to the actions, any hub
 * error in red, and the results in a scrolled list of one row each with the dataset id and its
 * download count when known. The local section is a fixed heading and message.
 */
#include "ui/tabs/datasets_tab.h"

#include <cstddef>
#include <string>

#include "ui/widgets.h"

namespace kv::ui {

void draw_datasets_tab(app::DatasetsState& state, app::Actions& actions) {
    heading("📚 Dataset Search — HuggingFace");
    {
        Row row;
        label("Search:");
        text_field("dataset_query", state.query);
        if (button("🔍 Search")) {
            actions.run_dataset_search(state);
        }
    }
    if (state.hub_error) {
        colored_label(kRed, *state.hub_error);
    }
    if (!state.hub_results.empty()) {
        separator();
        label("Found " + std::to_string(state.hub_results.size()) + " datasets:");
        ScrollArea area("dataset_results");
        // Every result is a single line, so all get the same height, item_height(1, 0), and only
        // those in sight are drawn.
        list_items(state.hub_results.size(), item_height(1, 0), [&state](std::size_t i) {
            // The index keeps the widget ids of each row apart from those of every other row.
            IdScope scope(static_cast<int>(i));
            const hub::HuggingFaceDataset& dataset = state.hub_results[i];
            Row row;
            label("📦 " + dataset.id);
            if (dataset.downloads) {
                label("↓" + std::to_string(*dataset.downloads));
            }
        });
    }
    separator();
    heading("💾 Local Datasets");
    label("No local datasets.");
}

}  // namespace kv::ui
