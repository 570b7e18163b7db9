#pragma once
// The fonts installed on the machine, for characters that the program's own
// faces do not have.

#include <filesystem>
#include <vector>

namespace kv::platform {

// One face in a font file; a collection (.ttc) holds several.
struct FontFile {
    std::filesystem::path path;
    int face_index = 0;
    friend bool operator==(const FontFile&, const FontFile&) = default;
};

// Installed font files that may draw `c`, the most fitting first; empty when
// none is known. The caller checks that the face really has the character:
// on some systems the list is drawn from the character's script alone.
std::vector<FontFile> fonts_for_character(char32_t c);

}  // namespace kv::platform
