#pragma once
// The font data that the atlas is built from and the characters each face
// has. Files of the machine's are mapped once and kept for the program's
// life: a rebuild of the atlas reads no file again, and only the pages of the
// glyphs used are loaded.

#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "platform/mapped_file.h"
#include "platform/system_fonts.h"
#include "ui/embedded_fonts.h"

namespace kv::ui {

class FontFaces {
  public:
    FontFaces();
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The bytes of a font file; nullptr when it cannot be read.
    const platform::MappedFile* file_data(const std::filesystem::path& path);

    // Whether the face has a glyph for the character. A file that cannot be
    // read or parsed has none.
    bool has(const platform::FontFile& file, char32_t c);
    bool has(const EmbeddedFont& face, char32_t c);

  private:
    struct Face;
    Face* open(const unsigned char* data, std::size_t size, int index);

    struct Library;
    std::unique_ptr<Library> library_;
    std::map<std::filesystem::path, std::unique_ptr<platform::MappedFile>> files_;
    std::map<std::pair<const unsigned char*, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace kv::ui
