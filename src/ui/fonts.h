#pragma once

#include <memory>
#include <string_view>

#include "ui/font_faces.h"
#include "ui/glyph_requests.h"
#include "ui/glyph_sources.h"
#include "ui/widgets.h"

struct ImFontAtlas;

namespace kv::ui {

// Drawn for a character that no font on the machine has.
inline constexpr char32_t kMissingGlyphBox = 0x25A1;  // □

// Adds the program's fonts, built into it, to the atlas (text face, emoji face
// merged in, a larger heading face and the masked-field face) with the
// start-up glyphs only, and returns them. Call before the atlas is built;
// finish_fonts after.
FontSet add_fonts(ImFontAtlas& atlas, float pixel_size);
void finish_fonts(const FontSet& fonts);

// The window's fonts: the start-up glyphs, and those that drawn text needed
// since, from the built-in faces or the machine's. The widgets note their
// texts here while a frame is drawn (UiState::glyphs); between frames, when
// needs_rebuild says so, build makes the atlas anew with the new characters.
class GlyphAtlas {
  public:
    // The machine's fonts as the platform finds them.
    GlyphAtlas();
    // The machine's fonts from `candidates` (tests hand in a fixed list).
    explicit GlyphAtlas(std::function<std::vector<platform::FontFile>(char32_t)> candidates);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Notes the characters of `text` that the current font lacks. Called while
    // a frame is drawn, for text drawn with the current font.
    void note(std::string_view text);

    // True when drawn text asked for characters that the next build adds.
    bool needs_rebuild() const { return requests_.pending(); }

    // Clears the atlas and builds it at `pixel_size` with every character
    // asked for so far, placed in a face (a character that none has is
    // placed nowhere and drawn as kMissingGlyphBox), and returns the fonts for
    // the widgets. Call between frames, never between NewFrame and Render; the
    // renderer's font texture must be made anew afterwards. Can be called
    // again at another size.
    FontSet build(ImFontAtlas& atlas, float pixel_size);

    const GlyphPlan& plan() const { return sources_.plan(); }

  private:
    struct Ranges;
    FontFaces faces_;
    GlyphRequests requests_;
    GlyphSources sources_;
    std::unique_ptr<Ranges> ranges_;  // read by the atlas whenever it builds
};

// Notes drawn text with the atlas of the current UI state, if it has one.
void note_drawn_text(std::string_view text);

}  // namespace kv::ui
