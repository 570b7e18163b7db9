#pragma once
// How scroll areas drawn one under the other in a tab share its height. When
// their contents fit together, each area is as tall as its content. When they
// do not, the height is split evenly, an area that needs less than its part
// leaving the rest to the others; so a long list above never takes the room
// of the list below it. No area is made shorter than a few rows (or its
// content, when that is less): where even that does not fit, the tab
// scrolls.

#include <span>

namespace kv::ui {

// The height of the first of the areas whose contents are `contents` (top to
// bottom), sharing `free` pixels among them, with at least min(content,
// `floor`) each.
float area_share(float free, std::span<const float> contents, float floor);

}  // namespace kv::ui
