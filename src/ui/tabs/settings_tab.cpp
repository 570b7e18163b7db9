#include "ui/tabs/settings_tab.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_settings_tab(SettingsState&, AppConfig&) {}

}  // namespace kv::ui
