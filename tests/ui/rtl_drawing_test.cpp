// Right-to-left text through the widgets: what is drawn and measured is the
// visual form, what is stored and edited stays in the order typed, and the
// built-in text face has every form that Hebrew and Arabic take.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "support/ui_harness.h"
#include "ui/display_text.h"
#include "ui/widgets.h"

namespace kv {
namespace {

bool has(const std::vector<char32_t>& list, char32_t c) {
    return std::binary_search(list.begin(), list.end(), c);
}

float text_width(const ImFont& font, std::string_view text) {
    return font.CalcTextSizeA(font.FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size())
        .x;
}

TEST(RightToLeftDrawing, WidgetsDrawAndMeasureTheVisualForm) {
    const std::string arabic = "عربي";  // ain, reh, beh, yeh
    test::UiHarness ui([&] {
        ui::heading("שלום");
        ui::label(arabic);
        ui::button("מודל עברי");
        ui::progress_bar(0.5f, "نموذج");
    });
    ui.use_program_fonts();
    ui.frame();  // asks for the characters it draws
    const ui::FrameRecord& frame = ui.frame();
    ASSERT_EQ(frame.items.size(), 4u);

    // The atlas was asked for the joined forms, not for the letters as stored.
    const ui::GlyphPlan& plan = ui.glyphs().plan();
    for (char32_t form : {0xFECBu, 0xFEAEu, 0xFE91u, 0xFEF2u, 0xFEE7u, 0xFEE4u, 0xFEEEu}) {
        EXPECT_TRUE(has(plan.text_face, form)) << std::hex << static_cast<unsigned>(form);
    }
    for (char32_t letter : {0x0639u, 0x0631u, 0x0628u, 0x064Au, 0x0646u}) {
        EXPECT_FALSE(has(plan.text_face, letter)) << std::hex << static_cast<unsigned>(letter);
    }
    EXPECT_TRUE(plan.missing.empty());
    EXPECT_TRUE(plan.system_faces.empty()) << "the built-in face draws Hebrew and Arabic";

    // The label is as wide as the shaped text, which is narrower than the
    // letters' isolated forms.
    const ImFont& body = *ui.fonts().body;
    const ui::DisplayText shown(arabic);
    const ui::Rect& rect = frame.items[1].rect;
    EXPECT_NEAR(rect.x1 - rect.x0, text_width(body, shown.view()), 1.0f);
    EXPECT_GT(text_width(body, arabic) - text_width(body, shown.view()), 2.0f);
    for (const ui::DrawnItem& item : frame.items) {
        EXPECT_GT(ui.glyph_vertices_in(item.rect), 0) << item.text;
    }
}

TEST(RightToLeftDrawing, OnlyTextThatShowsIsPutInVisualOrder) {
    // A long list; its last name, below the window, has forms that no other
    // name has: beh first, yeh between, teh last.
    const std::string last = "بيت";
    bool scroll_to_end = false;
    test::UiHarness ui([&] {
        ui::ScrollArea area("names");
        for (int i = 0; i < 200; ++i) {
            ui::label("שם " + std::to_string(i));
        }
        ui::label(last);
        if (scroll_to_end) {
            ImGui::SetScrollY(ImGui::GetScrollMaxY());
        }
    });
    ui.use_program_fonts();
    ui.frame();
    ui.frame();
    const ui::GlyphPlan& plan = ui.glyphs().plan();
    EXPECT_TRUE(has(plan.text_face, 0x05E9));
    for (char32_t c : {0xFE91u, 0xFEF4u, 0xFE96u, 0x0628u, 0x064Au, 0x062Au}) {
        EXPECT_FALSE(has(plan.text_face, c)) << std::hex << static_cast<unsigned>(c);
    }

    scroll_to_end = true;
    ui.frame();  // scrolls
    ui.frame();  // asks for the forms of the name now shown
    const ui::FrameRecord& frame = ui.frame();
    for (char32_t c : {0xFE91u, 0xFEF4u, 0xFE96u}) {
        EXPECT_TRUE(has(plan.text_face, c)) << std::hex << static_cast<unsigned>(c);
    }
    const ui::DrawnItem& shown = frame.items.at(frame.items.size() - 2);
    ASSERT_EQ(shown.text, last);
    EXPECT_NEAR(shown.rect.x1 - shown.rect.x0,
                text_width(*ui.fonts().body, ui::DisplayText(last).view()), 1.0f);
    EXPECT_GT(ui.glyph_vertices_in(shown.rect), 0);
}

TEST(RightToLeftDrawing, FieldsKeepTheOrderTyped) {
    std::string value;
    test::UiHarness ui([&] { ui::text_field("name", value); });
    ui.use_program_fonts();
    ui.frame();
    ui.type_into("name", "نموذج 7B");
    ui.frame();
    EXPECT_EQ(value, "نموذج 7B");
    // The field draws the letters as stored: their own glyphs are asked for.
    EXPECT_TRUE(has(ui.glyphs().plan().text_face, 0x0646));
}

TEST(RightToLeftDrawing, TheBuiltInFaceHasEveryFormOfHebrewAndArabicLetters) {
    // Each Arabic letter (and the Persian ones) alone, first, between and
    // last in a word (U+0640, the joining stroke, around it), the four
    // lam-alef ligatures, and the Hebrew letters: one label of a few lines,
    // all of it in the window.
    const auto utf8 = [](char32_t c) {
        std::string s;
        if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        s += static_cast<char>(0x80 | (c & 0x3F));
        return s;
    };
    std::vector<char32_t> letters;
    for (char32_t c = 0x0621; c <= 0x064A; ++c) {
        if (c < 0x063B || c > 0x0640) {
            letters.push_back(c);
        }
    }
    letters.insert(letters.end(), {0x067E, 0x0686, 0x0698, 0x06A9, 0x06AF, 0x06CC});
    const std::string joiner = "\u0640";
    std::string sample;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string l = utf8(letters[i]);
        sample += l + " " + l + joiner + " " + joiner + l + joiner + " " + joiner + l;
        sample += i % 6 == 5 ? "\n" : "   ";
    }
    sample += "\nلا لآ لأ لإ ـلا ـلآ ـلأ ـلإ\n";
    for (char32_t c = 0x05D0; c <= 0x05EA; ++c) {
        sample += utf8(c);
    }

    test::UiHarness ui([&] { ui::label(sample); });
    ui.use_program_fonts();
    ui.frame();
    ui.frame();
    const ui::GlyphPlan& plan = ui.glyphs().plan();
    EXPECT_TRUE(plan.missing.empty());
    EXPECT_TRUE(plan.system_faces.empty());
    // Every letter form of Arabic Presentation Forms-B was drawn, from
    // U+FE81; the hamza, which joins nothing, stays U+0621.
    EXPECT_EQ(std::count_if(plan.text_face.begin(), plan.text_face.end(),
                            [](char32_t c) { return c >= 0xFE81 && c <= 0xFEFC; }),
              0xFEFC - 0xFE81 + 1);
}

}  // namespace
}  // namespace kv
