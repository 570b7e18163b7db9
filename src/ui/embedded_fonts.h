#pragma once
// The font files built into the program, so that it needs none at run time.

#include <cstddef>

namespace kv::ui {

struct EmbeddedFont {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// DejaVu Sans: the text face.
EmbeddedFont text_face();
// Symbola: the pictographs of the labels.
EmbeddedFont symbol_face();

}  // namespace kv::ui
