// Characters beyond the start-up atlas: which are asked for, which face
// draws them, and the atlas that the frames after the request draw with.

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/gateway_app.h"
#include "platform/utf8.h"
#include "support/ui_harness.h"
#include "ui/glyph_requests.h"
#include "ui/glyph_sources.h"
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
    requests.note("Łódź\tМосква\n", ascii_only);
    requests.note("Łódź", ascii_only);  // the same frame again
    EXPECT_EQ(requests.take_pending(),
              (Chars{U'ó', U'Ł', U'ź', U'М', U'а', U'в', U'к', U'о', U'с'}));
    requests.note("Москва", ascii_only);  // a later frame: already asked for
    EXPECT_FALSE(requests.pending());
    requests.note("ok \xFF\xC2\x85", ascii_only);  // ill-formed byte, a C1 control
    EXPECT_EQ(requests.take_pending(), Chars{0xFFFD});
}

// Stand-in faces: which characters each has, and how often the system was asked.
struct FakeFonts {
    std::map<std::string, std::u32string> files{{"cjk.ttf", U"北京東"}, {"kr.ttf", U"서울"}};
    std::map<char32_t, std::vector<std::string>> system{{U'北', {"cjk.ttf"}},
                                                        {U'京', {"cjk.ttf"}},
                                                        {U'서', {"cjk.ttf", "kr.ttf"}},
                                                        {U'울', {"kr.ttf"}},
                                                        {U'東', {"cjk.ttf"}}};
    std::vector<char32_t> asked;

    ui::GlyphLookups lookups() {
        return {
            [](char32_t c) { return c == U'Ł' || c == U'Ж'; },
            [](char32_t c) { return c == U'✨'; },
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
        };
    }
};

TEST(GlyphSources, BuiltInFacesFirstThenFacesAlreadyLoadedThenTheSystemsChoice) {
    FakeFonts fonts;
    ui::GlyphSources sources(fonts.lookups());
    sources.add({U'Ł', U'✨', U'北', U'京', U'서', U'울', U'Ж', U'\x378'});
    const ui::GlyphPlan& plan = sources.plan();
    EXPECT_EQ(plan.text_face, (Chars{U'Ł', U'Ж'}));
    EXPECT_EQ(plan.symbol_face, Chars{U'✨'});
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

}  // namespace
}  // namespace kv
