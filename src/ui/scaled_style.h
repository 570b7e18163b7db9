#pragma once

namespace kv::ui {

// Draws the interface at `scale` pixels per point: every size of Dear ImGui's
// style (paddings, spacings, roundings, scrollbar) is its default times the
// scale, and so are the widgets' fixed widths. The fonts are rasterised at
// the scale separately (fonts.h). Call outside a frame, with the context
// current; again when the scale changes.
void apply_scale(float scale);

}  // namespace kv::ui
