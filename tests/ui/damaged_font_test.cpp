// A damaged face that fontconfig offers: its glyphs are checked before the
// atlas takes them, so the character is drawn as the box instead of a glyph
// hundreds of pixels high overrunning the atlas builder. The face is made at
// test time from a copy of a Debian font with its line metrics broken, and is
// the only face of a private fontconfig configuration.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system_fonts.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/ui_harness.h"
#include "ui/fonts.h"
#include "ui/widgets.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at))) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 3)));
}

void write_i16(std::string& bytes, std::size_t at, int value) {
    bytes.at(at) = static_cast<char>((value >> 8) & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value & 0xFF);
}

// A copy of a font collection whose first face has an ascender of 30 and a
// descender of -10 units in an em of 2048: sized to a line of 15 pixels, an
// ideograph becomes about 700 pixels square (2 MB as RGBA), far more than a
// glyph of the line can be.
void write_damaged_face(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.substr(0, 4), "ttcf");
    const std::uint32_t face = read_u32(bytes, 12);
    const std::size_t tables = (static_cast<unsigned char>(bytes.at(face + 4)) << 8) |
                               static_cast<unsigned char>(bytes.at(face + 5));
    bool found = false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = face + 12 + 16 * i;
        if (bytes.compare(record, 4, "hhea") == 0) {
            const std::uint32_t hhea = read_u32(bytes, record + 8);
            write_i16(bytes, hhea + 4, 30);
            write_i16(bytes, hhea + 6, -10);
            found = true;
        }
    }
    ASSERT_TRUE(found);
    std::ofstream out(to, std::ios::binary);
    out << bytes;
}

TEST(DamagedFont, AGlyphOutOfBoundsIsDrawnAsTheBoxAndTheRestOfTheTextStays) {
    const test::TempDir dir;
    const fs::path face = dir.path() / "fonts" / "damaged.ttc";
    fs::create_directories(face.parent_path());
    write_damaged_face("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", face);
    const fs::path config = dir.path() / "fonts.conf";
    test::write_file(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                 face.parent_path().string() + "</dir><cachedir>" +
                                 (dir.path() / "cache").string() + "</cachedir></fontconfig>\n");
    const test::ScopedEnv fontconfig("FONTCONFIG_FILE", config.string());

    constexpr char32_t kIdeograph = 0x510E;  // 儎
    const auto offered = platform::fonts_for_character(kIdeograph);
    ASSERT_FALSE(offered.empty());
    ASSERT_EQ(offered.front().path, face) << "the damaged face is fontconfig's choice";

    test::UiHarness ui([] { ui::label("Qwen-\u510E-7B \u00E9t\u00E9"); });
    ui.use_program_fonts();
    ui.frame();
    ui.frame();
    const ImFont* body = ui.fonts().body;
    EXPECT_EQ(body->FindGlyph(static_cast<ImWchar>(kIdeograph))->Codepoint,
              static_cast<ImWchar>(ui::kMissingGlyphBox));
    EXPECT_NE(body->FindGlyphNoFallback(U'é'), nullptr);
    EXPECT_FALSE(ui.glyphs().needs_rebuild()) << "asked for once";
    EXPECT_TRUE(ui.all_vertices_finite());
}

}  // namespace
}  // namespace kv
