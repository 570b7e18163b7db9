#pragma once

#include "ui/widgets.h"

struct ImFontAtlas;

namespace kv::ui {

// Adds the program's fonts, built into it, to the atlas (text face, emoji face
// merged in, a larger heading face and the masked-field face) and returns
// them. Call before the atlas is built; finish_fonts after.
FontSet add_fonts(ImFontAtlas& atlas, float pixel_size);
void finish_fonts(const FontSet& fonts);

}  // namespace kv::ui
