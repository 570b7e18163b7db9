// A font file of the machine's and characters to draw from it. Input: one
// byte of settings (the text's pixel size in its low six bits, and whether to
// build the whole atlas in its high bit), one byte giving how many characters
// follow, the characters (three bytes each, big-endian), then the face's
// bytes. Every glyph the face gives is within the bounds of its size, a
// pictograph within its line, and the atlas built from the face (as text and
// as the colour face of the labels' pictographs) keeps within its budget.

#include <imgui.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ui/font_faces.h"
#include "ui/fonts.h"
#include "ui/glyph_raster.h"
#include "ui/ui_state.h"

namespace {

void check_image(const kv::ui::GlyphImage& image, int max_width, int max_height) {
    KV_FUZZ_CHECK(image.width >= 0 && image.width <= max_width);
    KV_FUZZ_CHECK(image.height >= 0 && image.height <= max_height);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    KV_FUZZ_CHECK(image.colour() ? image.rgba.size() == pixels && image.alpha.empty()
                                 : image.alpha.size() == pixels);
}

// The face's bytes in a file of this process's own, as the faces are read.
std::filesystem::path write_face(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                              ("kv-font-fuzz-" + std::to_string(getpid()) + ".ttf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

std::string utf8(const std::vector<char32_t>& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The window's path: the face offered for every character, a frame that
// draws the text, and the rebuild after it.
void build_atlas(const std::filesystem::path& face, const std::vector<char32_t>& text,
                 float pixel_size) {
    const auto offer = [face](char32_t) { return std::vector<kv::platform::FontFile>{{face, 0}}; };
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    {
        kv::ui::GlyphAtlas glyphs(offer, offer);
        kv::ui::UiState ui;  // the label notes its text with the atlas
        ui.fonts = glyphs.build(*io.Fonts, pixel_size);
        ui.glyphs = &glyphs;
        kv::ui::attach_ui_state(ui);
        ImGui::NewFrame();
        ImGui::Begin("text");
        kv::ui::label(utf8(text));
        ImGui::End();
        ImGui::Render();
        if (glyphs.needs_rebuild()) {
            ui.fonts = glyphs.build(*io.Fonts, pixel_size);
        }
        KV_FUZZ_CHECK(io.Fonts->TexWidth <= 4096 && io.Fonts->TexHeight <= 4096);
        KV_FUZZ_CHECK(static_cast<std::size_t>(io.Fonts->TexWidth) * io.Fonts->TexHeight * 4 <=
                      kv::ui::kAtlasBudgetBytes);
    }
    ImGui::DestroyContext(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const float pixel_size = static_cast<float>(4 + (data[0] & 0x3F));
    const bool whole_atlas = (data[0] & 0x80) != 0;
    const std::size_t count = data[1];
    std::size_t at = 2;
    std::vector<char32_t> text;
    for (std::size_t i = 0; i < count && at + 3 <= size; ++i, at += 3) {
        const auto c = static_cast<char32_t>((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
        text.push_back(c % 0x110000);
    }
    const std::filesystem::path face = write_face(data + at, size - at);

    kv::ui::FontFaces faces;
    const kv::ui::FaceHandle handle = faces.face(kv::platform::FontFile{face, 0});
    const kv::ui::GlyphBounds bounds = kv::ui::GlyphBounds::for_size(pixel_size);
    const int line = static_cast<int>(pixel_size);
    for (char32_t c : text) {
        if (auto glyph = kv::ui::render_text_glyph(handle, c, pixel_size, pixel_size)) {
            check_image(*glyph, bounds.max_width, bounds.max_height);
        }
        const std::vector<int> lines{line, line + 7};
        const auto pictographs = kv::ui::render_pictograph(handle, c, lines);
        KV_FUZZ_CHECK(pictographs.size() == lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto& pictograph = pictographs[i]) {
                check_image(*pictograph, lines[i], lines[i]);
                KV_FUZZ_CHECK(pictograph->offset_y >= 0.0f &&
                              pictograph->offset_y + static_cast<float>(pictograph->height) <=
                                  static_cast<float>(lines[i]));
            }
        }
    }
    if (whole_atlas) {
        build_atlas(face, text, pixel_size);
    }
    return 0;
}
