#include "ui/scaled_style.h"

#include <imgui.h>

#include "ui/ui_state.h"

namespace kv::ui {

void apply_scale(float scale) {
    // From the defaults each time, so a change of scale does not compound the
    // rounding of the one before. The frame sets the dark colours again at
    // its start; it touches no size.
    ImGuiStyle& style = ImGui::GetStyle();
    style = ImGuiStyle();
    style.ScaleAllSizes(scale);
    ImGui::StyleColorsDark(&style);
    ui_state().scale = scale;
}

}  // namespace kv::ui
