#pragma once
// Glyph images drawn from one face with FreeType, for the atlas to place as
// glyphs of its own: text from the machine's faces, at the text's size, and
// pictographs, sized to the line and centred on it (in colour where the face
// has colour: bitmap strikes scaled down by area averaging, or layered
// glyphs). Every glyph is checked against sane bounds before it is accepted:
// a damaged face gives glyphs that are not drawn, never an image larger than
// the atlas expects.

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/font_faces.h"

namespace kv::ui {

struct GlyphImage {
    int width = 0;
    int height = 0;
    // One of the two, row by row: coverage for a glyph drawn in the text's
    // colour, or straight-alpha colour (R in the low byte, A in the high one)
    // for a colour glyph.
    std::vector<std::uint8_t> alpha;
    std::vector<std::uint32_t> rgba;
    float offset_x = 0.0f;  // from the pen to the image's left edge
    float offset_y = 0.0f;  // from the line's top to the image's top edge
    float advance = 0.0f;
    bool colour() const { return !rgba.empty(); }
};

// The largest image a glyph may have at a size of `pixel_size`; a glyph whose
// image or placement lies outside them is refused.
struct GlyphBounds {
    int max_width;
    int max_height;
    static GlyphBounds for_size(float pixel_size);
};

// The character as text at `pixel_size` (the distance from the face's
// ascender to its descender, as the atlas sizes its faces), its baseline
// `ascent` pixels below the line's top; nullopt when the face lacks it or
// the glyph is out of bounds.
std::optional<GlyphImage> render_text_glyph(FaceHandle face, char32_t c, float pixel_size,
                                            float ascent);

// The ascent in pixels of the face sized as above, as Dear ImGui's FreeType
// builder rounds it.
float face_ascent(FaceHandle face, float pixel_size);

// The character as a pictograph on lines of each of `line_heights` pixels
// (one image for each, nullopt where it cannot be drawn): at most as high
// and wide as the line, centred on it, advancing a little more than its
// width. In colour when the face has colour for it.
std::vector<std::optional<GlyphImage>> render_pictograph(FaceHandle face, char32_t c,
                                                         const std::vector<int>& line_heights);

// Scales an image down by area averaging (each target pixel the mean of the
// source area it covers, colour weighted by its alpha) to `width` x `height`.
GlyphImage scale_down(const GlyphImage& image, int width, int height);

}  // namespace kv::ui
