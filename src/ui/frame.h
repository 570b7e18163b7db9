#pragma once

#include "app/gateway_app.h"

namespace kv::ui {

// One frame of the application: style, automatic status refresh, tab row and
// the current tab's body. Call between ImGui::NewFrame and ImGui::Render.
void draw_frame(app::GatewayApp& app);

}  // namespace kv::ui
