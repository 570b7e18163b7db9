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

// Installed outline faces that may draw `c` as text, the most fitting first;
// empty when none is known. The caller checks that the face really has the
// character: on some systems the list is drawn from the character's script
// alone, and a damaged file may claim characters it cannot draw.
std::vector<FontFile> fonts_for_character(char32_t c);

// Installed colour faces (emoji: bitmap strikes or layered glyphs) that may
// draw `c`, the most fitting first; empty when the system has none. The caller
// checks the character as above.
std::vector<FontFile> colour_fonts_for_character(char32_t c);

}  // namespace kv::platform
