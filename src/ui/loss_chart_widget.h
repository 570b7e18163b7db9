#pragma once
// The run monitor's loss chart as a widget: the loss of every read of the
// current run against progress (or against time), drawn with Dear ImGui's
// own shapes, with both axes, their ticks, the last value, and the values of
// the point under the pointer in a tooltip.

#include "app/run_series.h"

namespace kv::ui {

// A chart `height` points tall and `width_share` (0 to 1) of the width still
// free on its line. Tick labels are as many as the room takes at the
// display's scale.
void loss_chart(const app::RunSeries& series, float height, float width_share = 1.0f);

}  // namespace kv::ui
