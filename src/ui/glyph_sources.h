#pragma once
// Which face draws each character that the start-up atlas lacks: the
// built-in text face, then the built-in emoji face, then a face of the
// machine's that an earlier character already brought in, then the faces the
// system names for the character. The lookups are handed in, so that the
// choice runs without fonts or a window.

#include <functional>
#include <vector>

#include "platform/system_fonts.h"

namespace kv::ui {

struct GlyphPlan {
    struct SystemFace {
        platform::FontFile file;
        std::vector<char32_t> characters;  // ascending
    };
    // Each list in ascending order; a character is in one list only.
    std::vector<char32_t> text_face;
    std::vector<char32_t> symbol_face;
    std::vector<SystemFace> system_faces;  // in the order they were first needed
    std::vector<char32_t> missing;         // no face has them
};

struct GlyphLookups {
    std::function<bool(char32_t)> text_face_has;
    std::function<bool(char32_t)> symbol_face_has;
    // The machine's faces that may have the character, most fitting first.
    std::function<std::vector<platform::FontFile>(char32_t)> candidates;
    std::function<bool(const platform::FontFile&, char32_t)> file_has;
};

class GlyphSources {
  public:
    explicit GlyphSources(GlyphLookups lookups);

    // Finds a face for each character; characters placed before keep their face.
    void add(const std::vector<char32_t>& characters);

    const GlyphPlan& plan() const { return plan_; }

  private:
    void place(char32_t c);

    GlyphLookups lookups_;
    GlyphPlan plan_;
};

}  // namespace kv::ui
