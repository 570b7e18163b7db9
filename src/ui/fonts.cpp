#include "ui/fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include "ui/embedded_fonts.h"

namespace kv::ui {
namespace {

constexpr ImWchar kVariationSelector16 = 0xFE0F;
constexpr ImWchar kBullet = 0x2022;

// What a user types (Latin, Latin-1, general punctuation) and the arrows of
// the labels. Loading only these keeps the atlas small and start-up fast.
constexpr ImWchar kTextRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x2000, 0x206F,  // General Punctuation: dashes, bullet, ellipsis
    0x2190, 0x2193,  // arrows
    0,
};

// Exactly the pictographs the labels use.
constexpr ImWchar kSymbolRanges[] = {
    0x25B6,  0x25B6,   // ▶
    0x2601,  0x2601,   // ☁
    0x2699,  0x2699,   // ⚙
    0x26A1,  0x26A1,   // ⚡
    0x2705,  0x2705,   // ✅
    0x27A1,  0x27A1,   // ➡
    0x2B07,  0x2B07,   // ⬇
    0x1F4BE, 0x1F4BE,  // 💾
    0x1F4CA, 0x1F4CB,  // 📊 📋
    0x1F4DA, 0x1F4DA,  // 📚
    0x1F4E6, 0x1F4E6,  // 📦
    0x1F504, 0x1F504,  // 🔄
    0x1F50D, 0x1F50D,  // 🔍
    0x1F525, 0x1F525,  // 🔥
    0x1F527, 0x1F527,  // 🔧
    0x1F680, 0x1F680,  // 🚀
    0x1F916, 0x1F916,  // 🤖
    0,
};

constexpr ImWchar kMaskedRanges[] = {'*', '*', kBullet, kBullet, 0};

// The atlas reads the built-in font data in place and never frees it. Dear
// ImGui copies data that the atlas does not own as the face is added (five
// faces, 8 MiB, at every start), so the data is handed over as owned, which
// keeps the pointer, and the ownership is taken back at once.
ImFont* add_embedded(ImFontAtlas& atlas, const EmbeddedFont& face, float size, ImFontConfig config,
                     const ImWchar* ranges) {
    config.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data),
                                              static_cast<int>(face.size), size, &config, ranges);
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

ImFont* add_face(ImFontAtlas& atlas, float size, bool with_symbols) {
    ImFontConfig config;
    config.OversampleH = 1;
    ImFont* font = add_embedded(atlas, text_face(), size, config, kTextRanges);
    if (font != nullptr && with_symbols) {
        ImFontConfig merge;
        merge.MergeMode = true;
        merge.OversampleH = 1;
        add_embedded(atlas, symbol_face(), size, merge, kSymbolRanges);
    }
    if (font != nullptr) {
        // The emoji presentation selector after ⚙ and ☁ takes no room.
        atlas.AddCustomRectFontGlyph(font, kVariationSelector16, 1, 1, 0.0f);
    }
    return font;
}

}  // namespace

FontSet add_fonts(ImFontAtlas& atlas, float pixel_size) {
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    FontSet fonts;
    fonts.body = add_face(atlas, pixel_size, true);
    fonts.heading = add_face(atlas, pixel_size * 1.4f, true);
    fonts.masked = add_embedded(atlas, text_face(), pixel_size, ImFontConfig(), kMaskedRanges);
    return fonts;
}

void finish_fonts(const FontSet& fonts) {
    if (fonts.masked != nullptr) {
        // Dear ImGui draws a masked field with the font's '*' glyph.
        fonts.masked->AddRemapChar('*', kBullet);
    }
    set_fonts(fonts);
}

}  // namespace kv::ui
