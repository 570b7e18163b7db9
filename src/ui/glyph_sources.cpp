#include "ui/glyph_sources.h"

#include <algorithm>
#include <utility>

namespace kv::ui {
namespace {

void insert_sorted(std::vector<char32_t>& list, char32_t c) {
    const auto at = std::lower_bound(list.begin(), list.end(), c);
    if (at == list.end() || *at != c) {
        list.insert(at, c);
    }
}

bool contains(const std::vector<char32_t>& list, char32_t c) {
    return std::binary_search(list.begin(), list.end(), c);
}

}  // namespace

GlyphSources::GlyphSources(GlyphLookups lookups) : lookups_(std::move(lookups)) {}

void GlyphSources::add(const std::vector<char32_t>& characters) {
    for (char32_t c : characters) {
        place(c);
    }
}

void GlyphSources::place(char32_t c) {
    if (contains(plan_.text_face, c) || contains(plan_.symbol_face, c) ||
        contains(plan_.missing, c)) {
        return;
    }
    for (const auto& face : plan_.system_faces) {
        if (contains(face.characters, c)) {
            return;
        }
    }
    if (lookups_.text_face_has && lookups_.text_face_has(c)) {
        insert_sorted(plan_.text_face, c);
        return;
    }
    if (lookups_.symbol_face_has && lookups_.symbol_face_has(c)) {
        insert_sorted(plan_.symbol_face, c);
        return;
    }
    // A face already in the atlas first: one CJK face for a whole list of
    // names, instead of a system query for every character.
    for (auto& face : plan_.system_faces) {
        if (lookups_.file_has(face.file, c)) {
            insert_sorted(face.characters, c);
            return;
        }
    }
    if (lookups_.candidates) {
        for (const platform::FontFile& file : lookups_.candidates(c)) {
            if (!lookups_.file_has(file, c)) {
                continue;
            }
            plan_.system_faces.push_back({file, {c}});
            return;
        }
    }
    insert_sorted(plan_.missing, c);
}

}  // namespace kv::ui
