#include "ui/tabs/cloud_tab.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_cloud_tab() {}

}  // namespace kv::ui
