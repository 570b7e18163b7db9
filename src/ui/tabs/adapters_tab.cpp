#include "ui/tabs/adapters_tab.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_adapters_tab(AdaptersState&) {}

}  // namespace kv::ui
