// The window from the keyboard: arrows, Space and Enter, Escape, and Tab
// through every widget.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>

#include "app/gateway_app.h"
#include "support/ui_harness.h"
#include "ui/widgets.h"

namespace kv {
namespace {

using test::UiHarness;

app::AppServices still_services() {
    app::AppServices services;
    services.now = [] { return Instant{}; };
    services.status_probe = [] { return probe::SystemStatus{}; };
    return services;
}

config::AppConfig on_tab(const char* stored_name) {
    config::AppConfig config;
    config.selected_tab = stored_name;
    return config;
}

// The text of the widget that has the keyboard (a field: its id).
std::string focus_of(const UiHarness& ui) {
    const ui::DrawnItem* item = ui.focused();
    if (item == nullptr) {
        return "(none)";
    }
    return item->id.empty() ? item->text : item->id;
}

// Presses `key` until the widget `wanted` has the keyboard, at most `limit` times.
bool move_to(UiHarness& ui, int key, const std::string& wanted, int limit = 12) {
    for (int i = 0; i < limit && focus_of(ui) != wanted; ++i) {
        ui.press_key(key);
    }
    return focus_of(ui) == wanted;
}

TEST(Keyboard, ArrowsReachTheTabRowAndTheBodyAndSpacePressesAButton) {
    app::GatewayApp app(on_tab("Status"), still_services());
    UiHarness ui(app);
    ui.frame();
    ASSERT_TRUE(move_to(ui, ImGuiKey_RightArrow, "⚙️ Settings")) << focus_of(ui);
    EXPECT_EQ(app.tab, app::Tab::Status) << "moving presses nothing";
    ui.press_key(ImGuiKey_Space);
    ui.frame();
    EXPECT_EQ(app.tab, app::Tab::Settings);
    EXPECT_EQ(app.config.selected_tab, "Settings");

    // Down into the body, down its fields to the radio buttons (the nearest
    // one below), along them, and up again to the tab row.
    ui.press_key(ImGuiKey_DownArrow);
    EXPECT_EQ(focus_of(ui), "core_url");
    ASSERT_TRUE(move_to(ui, ImGuiKey_DownArrow, "Cloud (auth required)"));
    ui.press_key(ImGuiKey_LeftArrow);
    EXPECT_EQ(focus_of(ui), "Local (no auth)");
    ui.press_key(ImGuiKey_RightArrow);
    ui.press_key(ImGuiKey_RightArrow);
    EXPECT_EQ(focus_of(ui), "Mixed");
    ui.press_key(ImGuiKey_Enter);
    EXPECT_EQ(app.settings_state.launch_mode, config::LaunchMode::Mixed) << "Enter presses it too";
    const auto in_tab_row = [&ui] {
        const ui::DrawnItem* item = ui.focused();
        return item != nullptr && item->rect.y1 < 30.0f;
    };
    for (int i = 0; i < 8 && !in_tab_row(); ++i) {
        ui.press_key(ImGuiKey_UpArrow);
    }
    ASSERT_TRUE(in_tab_row()) << focus_of(ui);
    EXPECT_TRUE(move_to(ui, ImGuiKey_LeftArrow, "📊 Status"));
    EXPECT_EQ(app.tab, app::Tab::Settings);
}

// A field and two buttons, as a tab body draws them.
struct Form {
    std::string name = "Łódź";
    std::string url = "http://x";
    int searches = 0;
    int saves = 0;
    UiHarness ui{[this] {
        ui::text_field("name", name);
        ui::masked_field("token", url);
        if (ui::button("Search")) {
            ++searches;
        }
        if (ui::button("Save")) {
            ++saves;
        }
    }};
};

TEST(Keyboard, TabAndShiftTabReachEveryWidgetOfTheWindowInOrder) {
    app::GatewayApp app(on_tab("Settings"), still_services());
    UiHarness ui(app);
    ui.frame();
    const std::vector<std::string> order = {
        "📊 Status",
        "🤖 Models",
        "📚 Datasets",
        "⚙️ Fine-tune",
        "🔧 Adapters",
        "⚙️ Settings",
        "☁️ Cloud",
        "core_url",
        "site_url",
        "models_dir",
        "hf_token",
        "Local (no auth)",
        "Cloud (auth required)",
        "Mixed",
        "💾 Save Settings",
    };
    std::vector<std::string> forward;
    for (std::size_t i = 0; i < order.size() + 1; ++i) {
        ui.press_key(ImGuiKey_Tab);
        ui.frame();  // a field is entered in the frame after the move
        forward.push_back(focus_of(ui));
    }
    std::vector<std::string> expected = order;
    expected.push_back(order.front());  // and round again
    EXPECT_EQ(forward, expected);

    std::vector<std::string> backward;
    for (std::size_t i = 0; i < order.size(); ++i) {
        ui.press_key(ImGuiKey_Tab, true);
        ui.frame();
        backward.push_back(focus_of(ui));
    }
    expected.assign(order.rbegin(), order.rend());  // from the first: the last, and back
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(app.tab, app::Tab::Settings) << "moving presses nothing";
}

TEST(Keyboard, TabIntoAFieldPutsTheCaretAtTheEndAndTypingAppends) {
    Form form;
    form.ui.frame();
    form.ui.press_key(ImGuiKey_Tab);
    form.ui.frame();
    EXPECT_EQ(focus_of(form.ui), "name");
    const test::Caret caret = form.ui.caret();
    EXPECT_TRUE(caret.editing);
    EXPECT_EQ(caret.position, 7) << "after the 7 bytes of Łódź";
    EXPECT_EQ(caret.selection_start, caret.selection_end) << "nothing selected";
    form.ui.type("!");
    EXPECT_EQ(form.name, "Łódź!");

    // On into the masked field, the same.
    form.ui.press_key(ImGuiKey_Tab);
    form.ui.frame();
    EXPECT_EQ(focus_of(form.ui), "token");
    form.ui.type("/y");
    EXPECT_EQ(form.url, "http://x/y");

    // Back with Shift+Tab into a field entered before: still at the end.
    form.ui.press_key(ImGuiKey_Tab, true);
    form.ui.frame();
    EXPECT_EQ(form.ui.caret().position, 8);
    form.ui.type("?");
    EXPECT_EQ(form.name, "Łódź!?");
}

TEST(Keyboard, EnterAndEscapeLeaveAFieldWithItsTextAndStartNothing) {
    Form form;
    form.ui.frame();
    for (const int key : {ImGuiKey_Enter, ImGuiKey_Escape}) {
        form.ui.type_into("name", "x");
        ASSERT_TRUE(form.ui.caret().editing);
        form.ui.press_key(key);
        form.ui.frame();
        EXPECT_FALSE(form.ui.caret().editing) << key;
        EXPECT_EQ(form.searches + form.saves, 0) << key;
        EXPECT_EQ(focus_of(form.ui), "name") << "the field keeps the focus";
        for (int i = 0; i < 30; ++i) {
            form.ui.frame();  // half a second: the next click is not a double click
        }
    }
    EXPECT_EQ(form.name, "Łódźxx") << "what was typed stays";
}

TEST(Keyboard, SpaceAndEnterPressTheFocusedButtonOnce) {
    Form form;
    form.ui.frame();
    ASSERT_TRUE(move_to(form.ui, ImGuiKey_Tab, "Search"));
    form.ui.press_key(ImGuiKey_Space);
    EXPECT_EQ(form.searches, 1);
    form.ui.press_key(ImGuiKey_Enter);
    EXPECT_EQ(form.searches, 2);
    form.ui.press_key(ImGuiKey_Tab);
    form.ui.press_key(ImGuiKey_Enter);
    EXPECT_EQ(form.saves, 1);
    EXPECT_EQ(form.searches, 2);
}

// Space on a slider holds it for the arrows (Enter opens its number for
// typing); a click anywhere lets it go and acts as the click it is.
TEST(Keyboard, AClickEndsASliderHeldFromTheKeyboard) {
    for (const int key : {ImGuiKey_Space, ImGuiKey_Enter}) {
        std::uint64_t rank = 16;
        int presses = 0;
        UiHarness ui([&] {
            ui::slider_u64("Rank", rank, 2, 128);
            if (ui::button("Press")) {
                ++presses;
            }
        });
        ui.frame();
        // Tab into a slider opens its number: up from the button instead.
        ASSERT_TRUE(move_to(ui, ImGuiKey_Tab, "Press")) << key;
        ui.press_key(ImGuiKey_UpArrow);
        ASSERT_EQ(focus_of(ui), "Rank") << key;
        ui.press_key(key);
        if (key == ImGuiKey_Space) {
            ui.press_key(ImGuiKey_RightArrow);
            ASSERT_EQ(rank, 17u) << "held from the keyboard";
        }

        ui.click("Press");
        EXPECT_EQ(presses, 1) << key;
        ui.press_key(ImGuiKey_RightArrow);
        EXPECT_EQ(rank, key == ImGuiKey_Space ? 17u : 16u) << "let go, " << key;
        ui.click("Press");
        EXPECT_EQ(presses, 2) << key;
    }
}

}  // namespace
}  // namespace kv
