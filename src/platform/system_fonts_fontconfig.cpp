// Installed fonts through fontconfig: the user's own font settings decide
// which of the faces that have a character comes first.

#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/system_fonts.h"

namespace kv::platform {
namespace {

// At most this many faces per character; the first that draws it is used.
constexpr std::size_t kMaxCandidates = 3;

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetFree {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

bool fontconfig_ready() {
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

bool is_colour(FcPattern* font) {
    FcBool color = FcFalse;
    return FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color;
}

bool has_char(FcPattern* font, char32_t c) {
    FcCharSet* charset = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch &&
           FcCharSetHasChar(charset, static_cast<FcChar32>(c)) == FcTrue;
}

// Text: outline faces without colour. Colour faces are drawn as pictographs,
// sized to the line, never as text.
bool usable_as_text(FcPattern* font, char32_t c) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) {
        return false;
    }
    return !is_colour(font) && has_char(font, c);
}

bool usable_as_colour(FcPattern* font, char32_t c) {
    return is_colour(font) && has_char(font, c);
}

// The faces that fontconfig sorts first for `c` in `family`, kept when
// `usable` says so.
std::vector<FontFile> sorted_faces(char32_t c, const char* family, bool colour,
                                   bool (*usable)(FcPattern*, char32_t)) {
    std::vector<FontFile> found;
    if (!fontconfig_ready()) {
        return found;
    }
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    std::unique_ptr<FcCharSet, CharSetFree> charset(FcCharSetCreate());
    if (!pattern || !charset) {
        return found;
    }
    FcCharSetAddChar(charset.get(), static_cast<FcChar32>(c));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset.get());
    if (colour) {
        FcPatternAddBool(pattern.get(), FC_COLOR, FcTrue);
    } else {
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetFree> sorted(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) {
        return found;
    }
    for (int i = 0; i < sorted->nfont && found.size() < kMaxCandidates; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        if (!usable(font, c) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found.push_back(
            FontFile{std::filesystem::path(reinterpret_cast<const char*>(file)), index});
    }
    return found;
}

}  // namespace

std::vector<FontFile> fonts_for_character(char32_t c) {
    return sorted_faces(c, "sans-serif", false, usable_as_text);
}

std::vector<FontFile> colour_fonts_for_character(char32_t c) {
    return sorted_faces(c, "emoji", true, usable_as_colour);
}

}  // namespace kv::platform
