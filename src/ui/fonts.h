#pragma once

#include "ui/widgets.h"

struct ImFontAtlas;

namespace kv::ui {

// Adds the program's fonts to the atlas (text face, emoji face merged in, a
// larger heading face and the masked-field face) and returns them; falls back
// to Dear ImGui's built-in font when the font files are missing. Call before
// the atlas is built; finish_fonts after.
FontSet add_fonts(ImFontAtlas& atlas, float pixel_size);
void finish_fonts(const FontSet& fonts);

}  // namespace kv::ui
