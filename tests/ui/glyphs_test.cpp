// Characters beyond the start-up atlas: which are asked for, which face
// draws them, and the atlas that the frames after the request draw with.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/gateway_app.h"
#include "platform/system_fonts.h"
#include "platform/utf8.h"
#include "support/temp_dir.h"
#include "support/ui_harness.h"
#include "ui/fonts.h"
#include "ui/glyph_raster.h"
#include "ui/glyph_requests.h"
#include "ui/glyph_sources.h"
#include "ui/pictograph_chars.h"
#include "ui/widgets.h"

namespace kv {
namespace {

using Chars = std::vector<char32_t>;

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    platform::for_each_code_point(text, [&](char32_t c) { out.push_back(c); });
    return out;
}

TEST(GlyphRequests, AsksOnceForEachDrawableCharacterTheAtlasLacks) {
    ui::GlyphRequests requests;
    const auto ascii_only = [](char32_t c) { return c < 0x80; };
    requests.note("Łódź\tМосква\n", 1, ascii_only);
    requests.note("Łódź", 1, ascii_only);  // the same frame again
    EXPECT_EQ(requests.take_pending(),
              (Chars{U'ó', U'Ł', U'ź', U'М', U'а', U'в', U'к', U'о', U'с'}));
    requests.note("Москва", 2, ascii_only);  // a later frame: already asked for
    EXPECT_FALSE(requests.pending());
    requests.note("ok \xFF\xC2\x85", 3, ascii_only);  // ill-formed byte, a C1 control
    EXPECT_EQ(requests.take_pending(), Chars{0xFFFD});
}

TEST(GlyphRequests, ACharacterWithoutRoomTakesTheRoomOfOneNotDrawnSince) {
    ui::GlyphRequests requests;
    const auto none = [](char32_t) { return false; };
    requests.note("ab", 1, none);
    ASSERT_EQ(requests.take_pending(), (Chars{U'a', U'b'}));
    requests.built({U'a'}, {U'b'});  // room for one

    // Both held and unheld drawn: nothing can make room.
    requests.note("ab", 2, none);
    EXPECT_FALSE(requests.pending()) << "no rebuild while every held character is drawn";
    // 'a' is not drawn any more: 'b' may take its room.
    requests.note("b", 3, none);
    EXPECT_TRUE(requests.pending());
    EXPECT_EQ(requests.take_pending(), Chars{U'b'});
    requests.built({U'b'}, {});
    EXPECT_EQ(requests.held().count(U'a'), 0u);
    // 'a', given up, is asked for again when drawn.
    requests.note("a", 4, none);
    EXPECT_EQ(requests.take_pending(), Chars{U'a'});
}

// Stand-in faces: which characters each has, and how often the system was asked.
struct FakeFonts {
    std::map<std::string, std::u32string> files{
        {"cjk.ttf", U"北京東"}, {"kr.ttf", U"서울"}, {"emoji.ttf", U"🦙✨🔥"}};
    std::map<char32_t, std::vector<std::string>> system{{U'北', {"cjk.ttf"}},
                                                        {U'京', {"cjk.ttf"}},
                                                        {U'서', {"cjk.ttf", "kr.ttf"}},
                                                        {U'울', {"kr.ttf"}},
                                                        {U'東', {"cjk.ttf"}}};
    std::vector<char32_t> asked;

    ui::GlyphLookups lookups() {
        return {
            [](char32_t c) { return c == U'Ł' || c == U'Ж'; },
            [](char32_t c) { return c == U'✦' || c == U'✨' || c == U'⚡'; },
            [this](char32_t c) {
                asked.push_back(c);
                std::vector<platform::FontFile> found;
                for (const auto& name : system[c]) {
                    found.push_back({name, 0});
                }
                return found;
            },
            [this](const platform::FontFile& file, char32_t c) {
                return files[file.path.string()].find(c) != std::u32string::npos;
            },
            [](char32_t) {
                return std::vector<platform::FontFile>{{"emoji.ttf", 0}};
            },
        };
    }
};

TEST(GlyphSources, BuiltInFacesFirstThenFacesAlreadyLoadedThenTheSystemsChoice) {
    FakeFonts fonts;
    ui::GlyphSources sources(fonts.lookups());
    sources.add({U'Ł', U'✦', U'北', U'京', U'서', U'울', U'Ж', U'\x378'});
    const ui::GlyphPlan& plan = sources.plan();
    EXPECT_EQ(plan.text_face, (Chars{U'Ł', U'Ж'}));
    EXPECT_EQ(plan.symbol_face, Chars{U'✦'});
    ASSERT_EQ(plan.system_faces.size(), 2u);
    EXPECT_EQ(plan.system_faces[0].file.path, "cjk.ttf");
    EXPECT_EQ(plan.system_faces[0].characters, (Chars{U'京', U'北'}));
    // 서: the system's first choice lacks it; 울 then comes from the face
    // already loaded for 서, without a question to the system.
    EXPECT_EQ(plan.system_faces[1].file.path, "kr.ttf");
    EXPECT_EQ(plan.system_faces[1].characters, (Chars{U'서', U'울'}));
    EXPECT_EQ(plan.missing, Chars{U'\x378'});
    EXPECT_EQ(fonts.asked, (Chars{U'北', U'서', U'\x378'}));

    // Placed characters keep their face and cost no lookup.
    sources.add({U'北', U'\x378', U'東'});
    EXPECT_EQ(fonts.asked.size(), 3u);
    EXPECT_EQ(plan.system_faces[0].characters, (Chars{U'京', U'北', U'東'}));
}

TEST(GlyphSources, PictographsInColourThenFromTheBuiltInEmojiFaceAndARefusedGlyphMovesOn) {
    FakeFonts fonts;
    ui::GlyphSources sources(fonts.lookups());
    // ✨ is in the built-in emoji face too: colour comes first. ⚡ has no
    // colour glyph here.
    sources.add({U'🦙', U'✨', U'⚡', U'北'});
    const ui::GlyphPlan& plan = sources.plan();
    ASSERT_EQ(plan.colour_faces.size(), 1u);
    EXPECT_EQ(plan.colour_faces[0].characters, (Chars{U'✨', U'🦙'}));
    EXPECT_EQ(plan.symbol_pictographs, Chars{U'⚡'});
    EXPECT_TRUE(plan.symbol_face.empty());

    // The colour face cannot draw ✨ after all: the built-in face does.
    sources.refuse(U'✨');
    EXPECT_EQ(plan.colour_faces[0].characters, Chars{U'🦙'});
    EXPECT_EQ(plan.symbol_pictographs, (Chars{U'⚡', U'✨'}));
    // A damaged CJK face: no other face has 北, so it is missing.
    sources.refuse(U'北');
    EXPECT_EQ(plan.missing, Chars{U'北'});
    sources.add({U'✨'});
    EXPECT_EQ(plan.colour_faces[0].characters, Chars{U'🦙'})
        << "a refused face is not asked again";
}

TEST(ScaleDown, EachPixelIsTheMeanOfItsAreaWithColourWeightedByAlpha) {
    ui::GlyphImage grey;
    grey.width = 3;
    grey.height = 1;
    grey.alpha = {255, 0, 90};
    const ui::GlyphImage half = ui::scale_down(grey, 2, 1);
    // Each target pixel covers one and a half source pixels.
    EXPECT_EQ(half.alpha, (std::vector<std::uint8_t>{170, 60}));

    ui::GlyphImage colour;
    colour.width = 2;
    colour.height = 2;
    const std::uint32_t opaque_blue = 0xFFFF0000u;
    const std::uint32_t clear_red = 0x000000FFu;
    colour.rgba = {opaque_blue, clear_red, clear_red, clear_red};
    const ui::GlyphImage one = ui::scale_down(colour, 1, 1);
    ASSERT_EQ(one.rgba.size(), 1u);
    EXPECT_EQ(one.rgba[0], 0x40FF0000u) << "a quarter covered, and blue: the red is transparent";
}

// Every character of every drawn text is in the font it was drawn with.
void expect_all_drawn(const test::UiHarness& ui, const ui::FrameRecord& record) {
    for (const ui::DrawnItem& item : record.items) {
        const ImFont* font =
            item.kind == ui::ItemKind::Heading ? ui.fonts().heading : ui.fonts().body;
        for (char32_t c : code_points(item.text)) {
            EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "U+" << std::hex << static_cast<unsigned>(c) << " of \"" << item.text << "\"";
        }
    }
}

TEST(GlyphAtlas, EveryLabelOfEveryTabIsDrawnFromAFont) {
    app::AppServices services;
    services.now = [] { return Instant{}; };
    services.status_probe = [] { return probe::SystemStatus{}; };
    app::GatewayApp app(config::AppConfig{}, services);
    test::UiHarness ui(app);
    ui.use_program_fonts();
    for (const app::TabInfo& info : app::kTabs) {
        ui.click(info.label);
        ui.frame();
        expect_all_drawn(ui, ui.frame());
    }
    EXPECT_TRUE(ui.glyphs().plan().missing.empty());
}

// The glyph of `c` in `font`: sized to the line (its longer side at least
// three quarters of the line, its image within it) and centred on it.
void expect_pictograph(const ImFont* font, char32_t c, bool colour) {
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
    ASSERT_NE(glyph, nullptr) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(glyph->Colored != 0, colour) << std::hex << static_cast<unsigned>(c);
    const float line = font->FontSize;
    const float longest = std::max(glyph->X1 - glyph->X0, glyph->Y1 - glyph->Y0) - 1.0f;
    EXPECT_GE(longest, 0.75f * line) << std::hex << static_cast<unsigned>(c);
    EXPECT_LE(longest, std::round(line)) << std::hex << static_cast<unsigned>(c);
    EXPECT_NEAR((glyph->Y0 + glyph->Y1 - 1.0f) / 2.0f, line / 2.0f, 1.0f)
        << std::hex << static_cast<unsigned>(c);
}

// The atlas's pixel at the middle of a glyph's image, and near its top left corner.
std::pair<ImU32, ImU32> middle_and_corner(const ImFontGlyph& glyph) {
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const auto pixel = [&](float u, float v) {
        const int x = static_cast<int>(u * static_cast<float>(atlas.TexWidth));
        const int y = static_cast<int>(v * static_cast<float>(atlas.TexHeight));
        return atlas.TexPixelsRGBA32[static_cast<std::size_t>(y) * atlas.TexWidth + x];
    };
    const float du = (glyph.U1 - glyph.U0) / (glyph.X1 - glyph.X0);
    const float dv = (glyph.V1 - glyph.V0) / (glyph.Y1 - glyph.Y0);
    return {pixel((glyph.U0 + glyph.U1) / 2, (glyph.V0 + glyph.V1) / 2),
            pixel(glyph.U0 + 2 * du, glyph.V0 + 2 * dv)};
}

TEST(GlyphAtlas, LabelPictographsAreColourGlyphsSizedToTheLineWhereAColourFaceIsInstalled) {
    // Bitmap strikes (Noto Color Emoji through fontconfig), layered glyphs (a
    // face of red and blue squares made for the tests, as Windows's emoji
    // face is drawn), or no colour face: the built-in monochrome one.
    const platform::FontFile layered{KV_TEST_FONTS "/colour-squares.ttf", 0};
    struct Case {
        const char* what;
        ui::GlyphAtlas::Lookup colour_faces;
    };
    const Case cases[] = {
        {"bitmap strikes", &platform::colour_fonts_for_character},
        {"layered glyphs", [&](char32_t) { return std::vector<platform::FontFile>{layered}; }},
        {"none", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const bool colour = static_cast<bool>(test.colour_faces);
        test::UiHarness ui([] { ui::label("\U0001F917 llama-7b \u2728"); });
        ui.use_program_fonts(
            std::make_unique<ui::GlyphAtlas>(&platform::fonts_for_character, test.colour_faces));
        for (const ImFont* font : {ui.fonts().body, ui.fonts().heading}) {
            for (char32_t c : ui::label_pictographs()) {
                expect_pictograph(font, c, colour);
            }
            const ImFontGlyph* selector = font->FindGlyphNoFallback(0xFE0F);
            ASSERT_NE(selector, nullptr);
            EXPECT_EQ(selector->AdvanceX, 0.0f);
        }
        if (test.what == std::string_view("layered glyphs")) {
            // The inner layer blue over the outer one red, both opaque.
            const auto [middle, corner] = middle_and_corner(*ui.fonts().body->FindGlyph(U'📊'));
            EXPECT_EQ(middle, IM_COL32(0, 0, 255, 255));
            EXPECT_EQ(corner, IM_COL32(255, 0, 0, 255));
        }
        // Emoji in text that arrives later: in colour too, at the text's size.
        ui.frame();
        ui.frame();
        if (test.what != std::string_view("layered glyphs")) {  // the squares have no ✨
            expect_pictograph(ui.fonts().body, U'✨', colour);
        }
        expect_pictograph(ui.fonts().body, U'🤗', colour);
        EXPECT_EQ(ui.fonts().heading->FindGlyphNoFallback(U'🤗'), nullptr)
            << "the heading font holds only what headings drew";
    }
}

TEST(GlyphAtlas, TextInEveryScriptIsAddedAfterTheFrameThatAskedForIt) {
    const std::vector<std::string> sample{"Łódź", "Москва", "Αθήνα", "北京", "東京", "서울", "☁"};
    std::string field = "Łódź Москва 北京 서울";
    test::UiHarness ui([&] {
        ui::heading("Αθήνα 東京");
        for (const auto& word : sample) {
            ui::label(word);
        }
        ui::button("서울 ☁");
        ui::text_field("name", field);
    });
    ui.use_program_fonts();
    const ImFont* start_body = ui.fonts().body;
    ASSERT_EQ(start_body->FindGlyphNoFallback(U'北'), nullptr) << "not in the start-up atlas";
    ui.frame();  // asks
    EXPECT_FALSE(ui.glyphs().needs_rebuild()) << "the harness rebuilt after the frame";
    expect_all_drawn(ui, ui.frame());
    EXPECT_TRUE(ui.glyphs().plan().missing.empty());
    // Latin, Greek and Cyrillic from the built-in face; the rest from a face
    // of the machine's.
    EXPECT_NE(ui.glyphs().plan().text_face.size(), 0u);
    ASSERT_FALSE(ui.glyphs().plan().system_faces.empty());
    EXPECT_TRUE(std::filesystem::exists(ui.glyphs().plan().system_faces[0].file.path));

    // Typed text is drawn from the frame after it was typed.
    ui.type_into("name", "東");
    ui.frame();
    expect_all_drawn(ui, ui.frame());

    // Rasterised anew at another scale, the atlas keeps every character.
    ui.set_scale(2.0f);
    EXPECT_FLOAT_EQ(ui.fonts().body->FontSize, 30.0f);
    expect_all_drawn(ui, ui.frame());
}

TEST(GlyphAtlas, ACharacterNoFontHasIsABoxAndIsNotAskedForAgain) {
    const std::string unassigned = "a\u0378b";  // no character is assigned to U+0378
    test::UiHarness ui([&] { ui::label(unassigned); });
    ui.use_program_fonts();
    ui.frame();
    EXPECT_EQ(ui.glyphs().plan().missing, Chars{0x378});
    ui.frame();
    EXPECT_FALSE(ui.glyphs().needs_rebuild());
    const ImFont* body = ui.fonts().body;
    EXPECT_EQ(body->FindGlyph(0x378)->Codepoint, static_cast<ImWchar>(ui::kMissingGlyphBox));
    EXPECT_NE(body->FindGlyphNoFallback(static_cast<ImWchar>(ui::kMissingGlyphBox)), nullptr);
}

// Distinct characters of the CJK ideographs block (three UTF-8 bytes each),
// starting at `first`.
std::string ideographs(char32_t first, int count) {
    std::string utf8;
    for (int i = 0; i < count; ++i) {
        const char32_t c = first + static_cast<char32_t>(i);
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    return utf8;
}

TEST(GlyphAtlas, StaysWithinItsBudgetAndTheCharactersDrawnLongestAgoMakeRoom) {
    // 16 000 ideographs in model names at scale 3 once made a texture of
    // 4096 x 32768, past what the renderer takes.
    std::string names = ideographs(0x4E00, 16000);
    test::UiHarness ui([&] { ui::label(names); }, 3.0f);
    ui.use_program_fonts();
    ui.frame();
    ui.frame();
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    EXPECT_LE(atlas.TexWidth, 4096);
    EXPECT_LE(atlas.TexHeight, 4096);
    EXPECT_LE(static_cast<std::size_t>(atlas.TexWidth) * atlas.TexHeight * 4,
              ui::kAtlasBudgetBytes);
    const ImFont* body = ui.fonts().body;
    int drawn = 0;
    for (char32_t c = 0x4E00; c < 0x4E00 + 16000; ++c) {
        drawn += body->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr ? 1 : 0;
    }
    EXPECT_GT(drawn, 100);
    EXPECT_LT(drawn, 16000);
    EXPECT_EQ(body->FindGlyph(0x4E00 + 15999)->Codepoint,
              static_cast<ImWchar>(ui::kMissingGlyphBox));
    ui.frame();
    EXPECT_FALSE(ui.glyphs().needs_rebuild()) << "no rebuild while the same text is drawn";

    // Other names: the ideographs no longer drawn give up their room.
    names = ideographs(0x8000, 50);
    ui.frame();
    ui.frame();
    for (char32_t c = 0x8000; c < 0x8000 + 50; ++c) {
        EXPECT_NE(ui.fonts().body->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << std::hex << static_cast<unsigned>(c);
    }
}

TEST(GlyphAtlas, AFontFileShortenedWhileInUseIsReadAsItIsNow) {
    const test::TempDir dir;
    const std::filesystem::path face = dir.path() / "cjk.ttc";
    std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", face);
    const auto only_ours = [&](char32_t) { return std::vector<platform::FontFile>{{face, 0}}; };
    std::string text = "北";
    test::UiHarness ui([&] { ui::label(text); });
    ui.use_program_fonts(std::make_unique<ui::GlyphAtlas>(only_ours));
    ui.frame();
    ASSERT_NE(ui.fonts().body->FindGlyphNoFallback(U'北'), nullptr);

    // Overwritten in place, as cp does: the same file, now a small face
    // without ideographs. A mapping of the old file would fault here.
    {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::ofstream out(face, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
    text = "北京 東";
    ui.frame();
    ui.frame();
    for (char32_t c : {U'京', U'東'}) {
        EXPECT_EQ(ui.fonts().body->FindGlyph(static_cast<ImWchar>(c))->Codepoint,
                  static_cast<ImWchar>(ui::kMissingGlyphBox));
    }
}

}  // namespace
}  // namespace kv
