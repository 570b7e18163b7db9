#pragma once

#include "app/gateway_app.h"

namespace kv::ui {

// The drawing of one frame of the application: style, tab row and the
// current tab's body. The frame runner calls it after the application's
// update (GatewayApp::update), between ImGui::NewFrame and ImGui::Render.
void draw_frame(app::GatewayApp& app);

}  // namespace kv::ui
