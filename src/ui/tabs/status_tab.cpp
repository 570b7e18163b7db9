#include "ui/tabs/status_tab.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_status_tab(StatusState&, const AppServices&) {}

}  // namespace kv::ui
