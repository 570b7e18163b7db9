#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/font_faces.h"
#include "ui/glyph_raster.h"
#include "ui/glyph_requests.h"
#include "ui/glyph_sources.h"
#include "ui/widgets.h"

struct ImFontAtlas;

namespace kv::ui {

// Drawn for a character that no font on the machine has.
inline constexpr char32_t kMissingGlyphBox = 0x25A1;  // □

// The most the atlas's texture may take, as RGBA: past it, the characters
// drawn longest ago give up their room, and characters that find none are
// drawn as kMissingGlyphBox.
inline constexpr std::size_t kAtlasBudgetBytes = 32u << 20;

// The window's fonts: the text face with the labels' pictographs (in colour
// where the system has a colour face), a larger heading face and the
// masked-field face, with the start-up glyphs and those that drawn text needed
// since, from the built-in faces or the machine's. Headings hold only the
// characters that headings drew. The widgets note their texts here while a
// frame is drawn (UiState::glyphs); between frames, when needs_rebuild says
// so, build makes the atlas anew with the new characters.
class GlyphAtlas {
  public:
    using Lookup = std::function<std::vector<platform::FontFile>(char32_t)>;

    // The machine's fonts as the platform finds them.
    GlyphAtlas();
    // The machine's fonts from `candidates` and colour faces from
    // `colour_candidates` (tests hand in fixed lists; an empty function: no
    // colour face).
    explicit GlyphAtlas(Lookup candidates, Lookup colour_candidates = {});
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Notes the characters of `text` that the current font lacks, and that it
    // drew those it holds for drawn text. Called while a frame is drawn, for
    // text drawn with the current font.
    void note(std::string_view text);

    // True when drawn text asked for characters that the next build adds.
    bool needs_rebuild() const;

    // Clears the atlas and builds it at `pixel_size` with every character
    // asked for so far that has room, placed in a face (a character that none
    // has is placed nowhere and drawn as kMissingGlyphBox), and returns the
    // fonts for the widgets. Call between frames, never between NewFrame and
    // Render; the renderer's font texture must be made anew afterwards. Can be
    // called again at another size.
    FontSet build(ImFontAtlas& atlas, float pixel_size);

    // The renderer's largest texture side (GL_MAX_TEXTURE_SIZE); the atlas
    // keeps within it. 4096 until set.
    void set_max_texture_side(int pixels) { max_side_ = pixels; }

    const GlyphPlan& plan() const { return sources_.plan(); }

  private:
    struct Ranges;
    struct Role;
    struct Prepared;
    struct ImageKey {
        int source;
        char32_t c;
        int size;
        friend bool operator<(const ImageKey& a, const ImageKey& b) {
            return a.source != b.source ? a.source < b.source
                   : a.c != b.c         ? a.c < b.c
                                        : a.size < b.size;
        }
    };

    struct Candidate;
    struct Selection;

    const GlyphImage* image_for(char32_t c, float pixel_size, float ascent, bool* refused);
    const GlyphImage* placed_image(char32_t c, float size, float ascent, GlyphPlan::From* from);
    std::vector<Candidate> candidates(const std::vector<char32_t> (&asked)[2]) const;
    Selection select(const std::vector<Candidate>& candidates, const Prepared& fixed,
                     std::size_t area, std::size_t allowed, float pixel_size,
                     const float (&ascent)[2]);
    void keep_images_of(const std::array<std::vector<char32_t>, 2>& held);
    FontSet build_within(ImFontAtlas& atlas, float pixel_size, Prepared& prepared);

    FontFaces faces_;
    GlyphRequests requests_[2];  // body, heading
    GlyphSources sources_;
    std::unique_ptr<Ranges> ranges_;  // read by the atlas whenever it builds
    std::map<ImageKey, std::optional<GlyphImage>> images_;
    FontSet fonts_;
    float line_sizes_[2] = {0.0f, 0.0f};  // of the body and heading fonts, as last built
    int max_side_ = 4096;
};

// Notes drawn text with the atlas of the current UI state, if it has one.
void note_drawn_text(std::string_view text);

}  // namespace kv::ui
