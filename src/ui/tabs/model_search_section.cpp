#include "ui/tabs/model_search_section.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets.h"

namespace kv::ui {
namespace {

constexpr std::size_t kDescriptionBytes = 100;

// The description as shown under its row: whole when it fits in 100 bytes,
// otherwise cut there (back to the start of a character the cut would split)
// and followed by "...".
std::string shown_description(std::string_view text) {
    if (text.size() <= kDescriptionBytes) {
        return "  " + std::string(text);
    }
    std::size_t cut = kDescriptionBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "  " + std::string(text.substr(0, cut)) + "...";
}

// The lines of the description as shown: none without one. A line break
// at the very end starts no line (cut descriptions end with "...").
int description_lines(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    std::string_view shown = text.substr(0, kDescriptionBytes);
    if (text.size() <= kDescriptionBytes && shown.back() == '\n') {
        shown.remove_suffix(1);
    }
    return 1 + static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
}

}  // namespace

void draw_model_search_section(app::ModelsState& state, app::Actions& actions) {
    heading("🤖 Model Search — HuggingFace");
    {
        Row row;
        label("Search:");
        text_field("model_query", state.query);
        if (button("🔍 Search")) {
            actions.run_model_search(state);
        }
    }
    if (state.hub_error) {
        colored_label(kRed, *state.hub_error);
    }
    if (state.hub_results.empty()) {
        return;
    }
    separator();
    label("Found " + std::to_string(state.hub_results.size()) + " models:");
    // A result is a row and, with a description, its lines under it. Only
    // the lines are counted for every result (their text is not measured):
    // the results in sight are drawn.
    std::vector<float> heights;
    heights.reserve(state.hub_results.size());
    for (const hub::HuggingFaceModel& model : state.hub_results) {
        heights.push_back(item_height(1, 0) + text_height(description_lines(model.description)));
    }
    ScrollArea area("model_results");
    list_items(heights, [&](std::size_t i) {
        IdScope scope(static_cast<int>(i));
        // A download refreshes the local list and never touches the results,
        // so this row stays valid through the click.
        const hub::HuggingFaceModel& model = state.hub_results[i];
        {
            Row row;
            label("📦 " + model.id);
            if (model.downloads) {
                label("↓" + std::to_string(*model.downloads));
            }
            if (button("⬇ Download")) {
                actions.request_download(state, model.id);
            }
        }
        if (!model.description.empty()) {
            label(shown_description(model.description));
        }
    });
}

}  // namespace kv::ui
