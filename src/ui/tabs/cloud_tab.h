#pragma once

namespace kv::ui {

void draw_cloud_tab();

}  // namespace kv::ui
