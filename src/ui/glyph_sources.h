#pragma once
// Which face draws each character that the start-up atlas lacks. A
// pictograph (pictograph_chars.h) comes from a colour face of the machine's
// when one has it, else from the built-in emoji face, drawn to the line's
// size either way; other characters, and pictographs that neither has, come
// from the built-in text face, then the built-in emoji face, then a face of
// the machine's that an earlier character already brought in, then the faces
// the system names for the character. The lookups are handed in, so that the
// choice runs without fonts or a window.

#include <functional>
#include <utility>
#include <vector>

#include "platform/system_fonts.h"

namespace kv::ui {

struct GlyphPlan {
    enum class From { TextFace, SymbolFace, SystemFace, ColourFace, SymbolPictograph, Missing };
    struct Place {
        From from = From::Missing;
        std::size_t face = 0;  // of the system or colour faces
    };
    // Where the character is drawn from (Missing also for one never placed).
    Place where(char32_t c) const;

    struct SystemFace {
        platform::FontFile file;
        std::vector<char32_t> characters;  // ascending
    };
    // Each list in ascending order; a character is in one list only.
    std::vector<char32_t> text_face;
    std::vector<char32_t> symbol_face;
    std::vector<SystemFace> system_faces;      // in the order they were first needed
    std::vector<SystemFace> colour_faces;      // pictographs in colour
    std::vector<char32_t> symbol_pictographs;  // pictographs from the built-in emoji face
    std::vector<char32_t> missing;             // no face has them
};

struct GlyphLookups {
    std::function<bool(char32_t)> text_face_has;
    std::function<bool(char32_t)> symbol_face_has;
    // The machine's faces that may have the character, most fitting first.
    std::function<std::vector<platform::FontFile>(char32_t)> candidates;
    std::function<bool(const platform::FontFile&, char32_t)> file_has;
    // The machine's colour faces that may have the pictograph; none when unset.
    std::function<std::vector<platform::FontFile>(char32_t)> colour_candidates;
};

class GlyphSources {
  public:
    explicit GlyphSources(GlyphLookups lookups);

    // Finds a face for each character; characters placed before keep their face.
    void add(const std::vector<char32_t>& characters);

    // The machine's face that the character was placed in cannot draw it (its
    // glyph is out of bounds): the character goes to the next face that has
    // it, or is missing.
    void refuse(char32_t c);

    const GlyphPlan& plan() const { return plan_; }

  private:
    bool placed(char32_t c) const;
    bool place_pictograph(char32_t c);
    void place(char32_t c);

    bool usable(const platform::FontFile& file, char32_t c) const;

    GlyphLookups lookups_;
    GlyphPlan plan_;
    std::vector<std::pair<platform::FontFile, char32_t>> refused_;
};

}  // namespace kv::ui
