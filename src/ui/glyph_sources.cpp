/*
 * Chooses a source face for each character and keeps the plan in ascending, duplicate-free lists.
 * `add` sends each unplaced character through `place`. `place` tries colour faces for pictographs,
 * then the built-in text and emoji faces, then machine faces via `place_in`, and otherwise marks
 * the character missing. `refuse` takes a character out of the machine face holding it, records
 * that file-and-character pair so `usable` rejects it from then on, and places the character
 * again. Unset lookups are skipped, so a partial `GlyphLookups` still yields a plan.
 */
#include "ui/glyph_sources.h"

#include <algorithm>
#include <utility>

#include "ui/pictograph_chars.h"

namespace kv::ui {
namespace {

void insert_sorted(std::vector<char32_t>& list, char32_t c) {
    const auto at = std::lower_bound(list.begin(), list.end(), c);
    // A character already present is skipped, keeping each list ascending and unique as the binary
    // search in `contains` needs.
    if (at == list.end() || *at != c) {
        list.insert(at, c);
    }
}

bool contains(const std::vector<char32_t>& list, char32_t c) {
    return std::binary_search(list.begin(), list.end(), c);
}

bool in_any(const std::vector<GlyphPlan::SystemFace>& faces, char32_t c) {
    return std::any_of(faces.begin(), faces.end(), [c](const GlyphPlan::SystemFace& face) {
        return contains(face.characters, c);
    });
}

// A face already in use first (one CJK face for a whole list of names, one
// colour face for every emoji, instead of a system query for every
// character), then the system's candidates.
template <typename Has>
bool place_in(std::vector<GlyphPlan::SystemFace>& faces, char32_t c,
              const std::function<std::vector<platform::FontFile>(char32_t)>& candidates,
              const Has& file_has) {
    for (auto& face : faces) {
        if (file_has(face.file, c)) {
            insert_sorted(face.characters, c);
            return true;
        }
    }
    // Without a candidate lookup, only faces already in use are tried.
    if (!candidates) {
        return false;
    }
    for (const platform::FontFile& file : candidates(c)) {
        if (file_has(file, c)) {
            // A new face starts with only this character; later characters it has join it through
            // the loop above.
            faces.push_back({file, {c}});
            return true;
        }
    }
    return false;
}

}  // namespace

GlyphPlan::Place GlyphPlan::where(char32_t c) const {
    if (contains(text_face, c)) {
        return {From::TextFace};
    }
    if (contains(symbol_face, c)) {
        return {From::SymbolFace};
    }
    if (contains(symbol_pictographs, c)) {
        return {From::SymbolPictograph};
    }
    for (std::size_t i = 0; i < colour_faces.size(); ++i) {
        if (contains(colour_faces[i].characters, c)) {
            // The index lets the caller take the face's file from `colour_faces` or
            // `system_faces`.
            return {From::ColourFace, i};
        }
    }
    for (std::size_t i = 0; i < system_faces.size(); ++i) {
        if (contains(system_faces[i].characters, c)) {
            return {From::SystemFace, i};
        }
    }
    return {};
}

GlyphSources::GlyphSources(GlyphLookups lookups) : lookups_(std::move(lookups)) {}

void GlyphSources::add(const std::vector<char32_t>& characters) {
    for (char32_t c : characters) {
        if (!placed(c)) {
            place(c);
        }
    }
}

bool GlyphSources::placed(char32_t c) const {
    return contains(plan_.text_face, c) || contains(plan_.symbol_face, c) ||
           contains(plan_.symbol_pictographs, c) || contains(plan_.missing, c) ||
           in_any(plan_.system_faces, c) || in_any(plan_.colour_faces, c);
}

bool GlyphSources::usable(const platform::FontFile& file, char32_t c) const {
    // A linear scan of refused pairs; a match needs both file and character, so a refused
    // character can still come from any other face.
    for (const auto& [refused_file, refused_c] : refused_) {
        if (refused_c == c && refused_file == file) {
            return false;
        }
    }
    return lookups_.file_has(file, c);
}

void GlyphSources::refuse(char32_t c) {
    // Stops at the first face holding `c`, since a character sits in one list only.
    for (auto* faces : {&plan_.system_faces, &plan_.colour_faces}) {
        for (auto& face : *faces) {
            const auto at = std::lower_bound(face.characters.begin(), face.characters.end(), c);
            if (at != face.characters.end() && *at == c) {
                face.characters.erase(at);
                refused_.emplace_back(face.file, c);
                // Placing again runs the whole order with that face now refused, so the character
                // may land in another machine face, a built-in face, or `missing`.
                place(c);
                return;
            }
        }
    }
}

bool GlyphSources::place_pictograph(char32_t c) {
    const auto has = [this](const platform::FontFile& file, char32_t ch) {
        return usable(file, ch);
    };
    // Without `file_has`, `usable` could not be asked, so no colour face is tried.
    if (lookups_.file_has && place_in(plan_.colour_faces, c, lookups_.colour_candidates, has)) {
        return true;
    }
    if (lookups_.symbol_face_has && lookups_.symbol_face_has(c)) {
        insert_sorted(plan_.symbol_pictographs, c);
        return true;
    }
    return false;
}

void GlyphSources::place(char32_t c) {
    // A pictograph that neither a colour face nor the emoji face has falls through to the text
    // path like any other character.
    if (is_pictograph(c) && place_pictograph(c)) {
        return;
    }
    if (lookups_.text_face_has && lookups_.text_face_has(c)) {
        insert_sorted(plan_.text_face, c);
        return;
    }
    if (lookups_.symbol_face_has && lookups_.symbol_face_has(c)) {
        insert_sorted(plan_.symbol_face, c);
        return;
    }
    const auto has = [this](const platform::FontFile& file, char32_t ch) {
        return usable(file, ch);
    };
    if (lookups_.file_has && place_in(plan_.system_faces, c, lookups_.candidates, has)) {
        return;
    }
    // Listed as missing, so `placed` keeps `add` from trying the character again.
    insert_sorted(plan_.missing, c);
}

}  // namespace kv::ui
