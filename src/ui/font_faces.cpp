/*
 * Opens and caches FreeType faces for two kinds of source: font files of the machine, read through
 * a FreeType stream whose callbacks go to a FileReader, and fonts embedded in the program, opened
 * from memory. Both share one FreeType library, which must outlive every face. Each face is opened
 * on first request, checked by usable, and its handle is kept, null or not, until
 * forget_changed_files closes a system face whose file changed. has answers coverage through
 * FT_Get_Char_Index on the cached handle.
 */
#include "ui/font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/file_reader.h"

namespace kv::ui {
namespace {

// What FreeType allows for the units of an em.
constexpr FT_UShort kMinUnitsPerEm = 16;
constexpr FT_UShort kMaxUnitsPerEm = 16384;

// FreeType calls this with count 0 to seek and treats a nonzero result as failure; for reads it
// takes the byte count returned, so a short read from a shortened file shows up as a failed read.
unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                          unsigned long count) {
    const auto* file = static_cast<const platform::FileReader*>(stream->descriptor.pointer);
    if (count == 0) {  // a seek: 0 when it lands inside the file
        return offset <= stream->size ? 0 : 1;
    }
    return static_cast<unsigned long>(file->read_at(offset, buffer, count));
}

// The FileReader is owned by SystemFace and released by SystemFace::close, so FreeType has nothing
// to free here.
void close_stream(FT_Stream) {}  // the file is closed with its face

// A face the atlas can draw from: Unicode characters and sane units. Bitmap
// faces have no units; their strikes are checked as their glyphs are drawn.
bool usable(FT_Face face) {
    if (face == nullptr || face->num_glyphs <= 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        return false;
    }
    if (FT_IS_SCALABLE(face)) {
        return face->units_per_EM >= kMinUnitsPerEm && face->units_per_EM <= kMaxUnitsPerEm;
    }
    // A bitmap-only face is usable only with at least one strike.
    return face->num_fixed_sizes > 0;
}

}  // namespace

// With a null handle every open is skipped, so every face and has call reports nothing.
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

// One face of a file of the machine's, read through a stream of its own.
// A face that failed to open stays closed until its file changes.
struct FontFaces::SystemFace {
    std::unique_ptr<platform::FileReader> file;
    FT_StreamRec stream{};
    FT_Face handle = nullptr;
    // Set on the first open attempt, so a failed open is not repeated; close clears it, letting
    // the next request reopen.
    bool tried = false;

    void close() {
        if (handle != nullptr) {
            FT_Done_Face(handle);
            handle = nullptr;
        }
        file.reset();
        tried = false;
    }
    ~SystemFace() { close(); }
};

struct FontFaces::BuiltInFace {
    FT_Face handle = nullptr;
    ~BuiltInFace() {
        if (handle != nullptr) {
            FT_Done_Face(handle);
        }
    }
};

FontFaces::FontFaces() : library_(std::make_unique<Library>()) {}

FontFaces::~FontFaces() {
    // The faces must be done before FT_Done_FreeType runs in the Library destructor.
    system_.clear();  // before the library
    built_in_.clear();
}

FontFaces::SystemFace& FontFaces::system_face(const platform::FontFile& file) {
    auto& entry = system_[{file.path, file.face_index}];
    if (!entry) {
        entry = std::make_unique<SystemFace>();
    }
    SystemFace& face = *entry;
    // A cached face, including a failed one with a null handle, is returned as it is.
    if (face.tried || library_->handle == nullptr) {
        return face;
    }
    face.tried = true;
    face.file = platform::FileReader::open(file.path);
    if (!face.file) {
        return face;
    }
    // A null base makes FreeType read through the callbacks rather than from memory.
    face.stream.base = nullptr;
    face.stream.size = static_cast<unsigned long>(face.file->size());
    face.stream.pos = 0;
    face.stream.descriptor.pointer = face.file.get();
    face.stream.read = read_stream;
    face.stream.close = close_stream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &face.stream;
    if (FT_Open_Face(library_->handle, &args, file.face_index, &face.handle) != 0) {
        face.handle = nullptr;
    }
    // Only the handle is dropped; the file stays open, so forget_changed_files can still see it
    // change and let it be tried again.
    if (!usable(face.handle)) {
        if (face.handle != nullptr) {
            FT_Done_Face(face.handle);
            face.handle = nullptr;
        }
    }
    return face;
}

FaceHandle FontFaces::face(const platform::FontFile& file) {
    return system_face(file).handle;
}

FaceHandle FontFaces::face(const EmbeddedFont& embedded) {
    // Keyed by the data pointer; a failed embedded face stays null for the object's lifetime, as
    // nothing resets it.
    auto& entry = built_in_[embedded.data];
    if (!entry) {
        entry = std::make_unique<BuiltInFace>();
        if (library_->handle != nullptr &&
            FT_New_Memory_Face(library_->handle, embedded.data, static_cast<FT_Long>(embedded.size),
                               0, &entry->handle) != 0) {
            entry->handle = nullptr;
        }
        if (!usable(entry->handle) && entry->handle != nullptr) {
            FT_Done_Face(entry->handle);
            entry->handle = nullptr;
        }
    }
    return entry->handle;
}

bool FontFaces::has(const platform::FontFile& file, char32_t c) {
    const FaceHandle handle = face(file);
    // A glyph index of 0 means the character is unmapped.
    return handle != nullptr && FT_Get_Char_Index(handle, c) != 0;
}

bool FontFaces::has(const EmbeddedFont& embedded, char32_t c) {
    const FaceHandle handle = face(embedded);
    return handle != nullptr && FT_Get_Char_Index(handle, c) != 0;
}

bool FontFaces::forget_changed_files() {
    bool any = false;
    for (auto& [key, face] : system_) {
        if (face->file && face->file->changed()) {
            face->close();
            any = true;
        }
    }
    return any;
}

}  // namespace kv::ui
