#include "ui/tabs/datasets_tab.h"

#include "ui/widgets.h"

namespace kv::ui {

void draw_datasets_tab(DatasetsState&, const AppServices&) {}

}  // namespace kv::ui
