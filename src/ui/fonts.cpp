#include "ui/fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <utility>
#include <vector>

#include "platform/system_fonts.h"
#include "ui/embedded_fonts.h"
#include "ui/ui_state.h"

namespace kv::ui {
namespace {

constexpr ImWchar kVariationSelector16 = 0xFE0F;
constexpr ImWchar kBullet = 0x2022;
constexpr float kHeadingScale = 1.4f;

// What a user types (Latin, Latin-1, general punctuation) and the arrows of
// the labels. Loading only these keeps the atlas small and start-up fast;
// other characters are added when text needs them.
constexpr ImWchar kTextRanges[] = {
    0x0020,           0x00FF,  // Basic Latin, Latin-1 Supplement
    0x2000,           0x206F,  // General Punctuation: dashes, bullet, ellipsis
    0x2190,           0x2193,  // arrows
    kMissingGlyphBox, kMissingGlyphBox, 0,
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

// The atlas reads font data in place and never frees it. Dear ImGui copies
// data that the atlas does not own as the face is added (five faces, 8 MiB,
// at every start), so the data is handed over as owned, which keeps the
// pointer, and the ownership is taken back at once.
ImFont* add_unowned(ImFontAtlas& atlas, const unsigned char* data, std::size_t size, float pixels,
                    ImFontConfig config, const ImWchar* ranges) {
    config.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data),
                                              static_cast<int>(size), pixels, &config, ranges);
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

ImFont* add_embedded(ImFontAtlas& atlas, const EmbeddedFont& face, float pixels,
                     ImFontConfig config, const ImWchar* ranges) {
    return add_unowned(atlas, face.data, face.size, pixels, config, ranges);
}

// A merged face drawn at the text's size.
ImFontConfig merged() {
    ImFontConfig config;
    config.MergeMode = true;
    config.OversampleH = 1;
    return config;
}

// The data and glyph ranges of one face of the machine's.
struct SystemFace {
    const platform::MappedFile* data;
    int index;
    const ImWchar* ranges;
};

// The ranges of one face: what the atlas adds from it.
struct FaceRanges {
    const ImWchar* text = kTextRanges;
    const ImWchar* symbols = kSymbolRanges;
    std::vector<SystemFace> system;
};

ImFont* add_face(ImFontAtlas& atlas, float pixels, const FaceRanges* ranges) {
    ImFontConfig config;
    config.OversampleH = 1;
    ImFont* font = add_embedded(atlas, text_face(), pixels, config, ranges->text);
    if (font == nullptr) {
        return nullptr;
    }
    add_embedded(atlas, symbol_face(), pixels, merged(), ranges->symbols);
    for (const SystemFace& face : ranges->system) {
        ImFontConfig system = merged();
        system.FontNo = face.index;
        // The face's own hints or none: FreeType's auto-hinter surveys every
        // glyph of a face as it loads it (30 000 in a CJK face), which took a
        // third of a rebuild.
        system.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_NoAutoHint;
        add_unowned(atlas, face.data->data(), face.data->size(), pixels, system, face.ranges);
    }
    // The emoji presentation selector after ⚙ and ☁ takes no room.
    atlas.AddCustomRectFontGlyph(font, kVariationSelector16, 1, 1, 0.0f);
    font->FallbackChar = static_cast<ImWchar>(kMissingGlyphBox);
    return font;
}

FontSet add_all(ImFontAtlas& atlas, float pixel_size, const FaceRanges& ranges) {
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    FontSet fonts;
    fonts.body = add_face(atlas, pixel_size, &ranges);
    fonts.heading = add_face(atlas, pixel_size * kHeadingScale, &ranges);
    fonts.masked = add_embedded(atlas, text_face(), pixel_size, ImFontConfig(), kMaskedRanges);
    return fonts;
}

ImVector<ImWchar> build_ranges(const ImWchar* start, const std::vector<char32_t>& extra) {
    ImFontGlyphRangesBuilder builder;
    if (start != nullptr) {
        builder.AddRanges(start);
    }
    for (char32_t c : extra) {
        builder.AddChar(static_cast<ImWchar>(c));
    }
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

}  // namespace

struct GlyphAtlas::Ranges {
    ImVector<ImWchar> text;
    ImVector<ImWchar> symbols;
    std::vector<ImVector<ImWchar>> system;
    FaceRanges faces;
};

FontSet add_fonts(ImFontAtlas& atlas, float pixel_size) {
    static const FaceRanges start_up;
    return add_all(atlas, pixel_size, start_up);
}

void finish_fonts(const FontSet& fonts) {
    if (fonts.masked != nullptr) {
        // Dear ImGui draws a masked field with the font's '*' glyph.
        fonts.masked->AddRemapChar('*', kBullet);
    }
}

GlyphAtlas::GlyphAtlas() : GlyphAtlas(&platform::fonts_for_character) {}

GlyphAtlas::GlyphAtlas(std::function<std::vector<platform::FontFile>(char32_t)> candidates)
    : sources_(GlyphLookups{
          [this](char32_t c) { return faces_.has(text_face(), c); },
          [this](char32_t c) { return faces_.has(symbol_face(), c); },
          std::move(candidates),
          [this](const platform::FontFile& file, char32_t c) { return faces_.has(file, c); },
      }),
      ranges_(std::make_unique<Ranges>()) {}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::note(std::string_view text) {
    const ImFont* font = ImGui::GetFont();
    if (font == nullptr) {
        return;
    }
    requests_.note(text, [font](char32_t c) {
        return font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
    });
}

FontSet GlyphAtlas::build(ImFontAtlas& atlas, float pixel_size) {
    sources_.add(requests_.take_pending());
    const GlyphPlan& plan = sources_.plan();

    atlas.Clear();  // drops the fonts that read the old ranges
    auto ranges = std::make_unique<Ranges>();
    ranges->text = build_ranges(kTextRanges, plan.text_face);
    ranges->symbols = build_ranges(kSymbolRanges, plan.symbol_face);
    ranges->faces.text = ranges->text.Data;
    ranges->faces.symbols = ranges->symbols.Data;
    ranges->system.reserve(plan.system_faces.size());
    for (const GlyphPlan::SystemFace& face : plan.system_faces) {
        const platform::MappedFile* data = faces_.file_data(face.file.path);
        if (data == nullptr) {
            continue;
        }
        ranges->system.push_back(build_ranges(nullptr, face.characters));
        ranges->faces.system.push_back(
            SystemFace{data, face.file.face_index, ranges->system.back().Data});
    }
    ranges_ = std::move(ranges);

    const FontSet fonts = add_all(atlas, pixel_size, ranges_->faces);
    atlas.Build();
    finish_fonts(fonts);
    return fonts;
}

void note_drawn_text(std::string_view text) {
    if (GlyphAtlas* glyphs = ui_state().glyphs; glyphs != nullptr) {
        glyphs->note(text);
    }
}

}  // namespace kv::ui
