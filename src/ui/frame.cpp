#include "ui/frame.h"

#include <imgui.h>

#include "ui/tabs/adapters_tab.h"
#include "ui/tabs/cloud_tab.h"
#include "ui/tabs/datasets_tab.h"
#include "ui/tabs/models_tab.h"
#include "ui/tabs/settings_tab.h"
#include "ui/tabs/status_tab.h"
#include "ui/tabs/training_tab.h"
#include "ui/widgets.h"

namespace kv::ui {
namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

void draw_tab_row(app::GatewayApp& app) {
    Row row;
    for (const app::TabInfo& info : app::kTabs) {
        const bool current = info.tab == app.tab;
        if (filled_button(info.label,
                          current ? std::optional<Color>(kSelectedTabFill) : std::nullopt)) {
            app.select_tab(info.tab);
        }
    }
}

void draw_body(app::GatewayApp& app) {
    switch (app.tab) {
        case app::Tab::Status:
            draw_status_tab(app.status_state, app.actions);
            break;
        case app::Tab::Models:
            draw_models_tab(app.models_state, app.actions);
            break;
        case app::Tab::Datasets:
            draw_datasets_tab(app.datasets_state, app.actions);
            break;
        case app::Tab::Training:
            draw_training_tab(app.training_state, app.actions);
            break;
        case app::Tab::Adapters:
            draw_adapters_tab(app.adapters_state, app.actions);
            break;
        case app::Tab::Settings:
            draw_settings_tab(app.settings_state, app.config, app.actions);
            break;
        case app::Tab::Cloud:
            draw_cloud_tab(app.actions);
            break;
    }
}

}  // namespace

void draw_frame(app::GatewayApp& app) {
    // The colours only: the sizes stay as the display scale set them.
    ImGui::StyleColorsDark();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::Begin("##gateway", nullptr, kPanelFlags);

    // Top panel: the tab row. The body below is drawn after it, so a click
    // shows the new tab's body in the same frame.
    draw_tab_row(app);
    ImGui::Separator();

    // One keyboard navigation for the tab row and the body: the arrows and Tab
    // cross between them.
    ImGui::BeginChild("##central", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NavFlattened);
    draw_body(app);
    ImGui::EndChild();

    ImGui::End();
}

}  // namespace kv::ui
