#pragma once
// The faces the atlas draws from: the built-in ones, read from the program's
// own data, and the machine's, each opened once and read from its file on
// demand (never mapped: a font file that another program shortens while the
// program runs gives failed reads, not a fault). What each face of the
// machine's covers is learnt once, when it is first asked about.

#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/system_fonts.h"
#include "ui/embedded_fonts.h"

struct FT_FaceRec_;

namespace kv::ui {

using FaceHandle = FT_FaceRec_*;

class FontFaces {
  public:
    FontFaces();
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The open face, or nullptr when the file cannot be read or is not a
    // usable font (a Unicode character map, sane units and a glyph count).
    // The handle stays valid until forget_changed_files closes it.
    FaceHandle face(const platform::FontFile& file);
    FaceHandle face(const EmbeddedFont& face);

    // Whether the face maps the character to a glyph. A file that cannot be
    // read or parsed has none.
    bool has(const platform::FontFile& file, char32_t c);
    bool has(const EmbeddedFont& face, char32_t c);

    // Closes the machine's faces whose file changed since it was opened, so
    // that the next use reads the file as it is now; true when any changed.
    bool forget_changed_files();

  private:
    struct Library;
    struct SystemFace;
    struct BuiltInFace;
    SystemFace& system_face(const platform::FontFile& file);

    std::unique_ptr<Library> library_;
    std::map<std::pair<std::filesystem::path, int>, std::unique_ptr<SystemFace>> system_;
    std::map<const unsigned char*, std::unique_ptr<BuiltInFace>> built_in_;
};

}  // namespace kv::ui
