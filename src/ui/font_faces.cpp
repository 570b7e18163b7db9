#include "ui/font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kv::ui {

struct FontFaces::Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) {
            handle = nullptr;
        }
    }
    ~Library() {
        if (handle != nullptr) {
            FT_Done_FreeType(handle);
        }
    }
};

// A face that failed to open is kept as such, so it is not parsed again.
struct FontFaces::Face {
    FT_Face handle = nullptr;
    ~Face() {
        if (handle != nullptr) {
            FT_Done_Face(handle);
        }
    }
};

FontFaces::FontFaces() : library_(std::make_unique<Library>()) {}

FontFaces::~FontFaces() {
    faces_.clear();  // before the library and the data they read
}

const platform::MappedFile* FontFaces::file_data(const std::filesystem::path& path) {
    auto found = files_.find(path);
    if (found == files_.end()) {
        found = files_.emplace(path, platform::MappedFile::open(path)).first;
    }
    return found->second.get();
}

FontFaces::Face* FontFaces::open(const unsigned char* data, std::size_t size, int index) {
    auto& face = faces_[{data, index}];
    if (!face) {
        face = std::make_unique<Face>();
        if (library_->handle != nullptr &&
            FT_New_Memory_Face(library_->handle, data, static_cast<FT_Long>(size), index,
                               &face->handle) != 0) {
            face->handle = nullptr;
        }
    }
    return face.get();
}

bool FontFaces::has(const platform::FontFile& file, char32_t c) {
    const platform::MappedFile* data = file_data(file.path);
    if (data == nullptr) {
        return false;
    }
    const Face* face = open(data->data(), data->size(), file.face_index);
    return face->handle != nullptr && FT_Get_Char_Index(face->handle, c) != 0;
}

bool FontFaces::has(const EmbeddedFont& embedded, char32_t c) {
    const Face* face = open(embedded.data, embedded.size, 0);
    return face->handle != nullptr && FT_Get_Char_Index(face->handle, c) != 0;
}

}  // namespace kv::ui
