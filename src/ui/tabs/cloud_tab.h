#pragma once

#include "app/actions.h"

namespace kv::ui {

void draw_cloud_tab(app::Actions& actions);

}  // namespace kv::ui
