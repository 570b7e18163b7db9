#include "ui/headless_backend.h"

#include <imgui.h>

namespace kv::ui {

void HeadlessBackend::attach() {
    // Keys are written into io by their ImGuiKey_ value.
    ImGuiIO& io = ImGui::GetIO();
    for (int key = 0; key < ImGuiKey_COUNT; ++key) {
        io.KeyMap[key] = key;
    }
}

void HeadlessBackend::new_frame(float scale) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(points_.width) * scale,
                            static_cast<float>(points_.height) * scale);
    io.DeltaTime = 1.0f / 60.0f;
}

}  // namespace kv::ui
