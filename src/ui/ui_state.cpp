/*
 * Ties a UiState to the current Dear ImGui context through io.UserData and fetches it back, so
 * each context finds only the state attached to it.
 */
#include "ui/ui_state.h"

#include <imgui.h>

namespace kv::ui {

void attach_ui_state(UiState& state) {
    ImGui::GetIO().UserData = &state;
}

UiState& ui_state() {
    void* state = ImGui::GetIO().UserData;
    // Asserts when no state was attached to this context before drawing.
    IM_ASSERT(state != nullptr && "no UI state: draw through a frame runner");
    return *static_cast<UiState*>(state);
}

}  // namespace kv::ui
