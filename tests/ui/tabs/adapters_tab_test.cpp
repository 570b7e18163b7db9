// The Adapters tab body through the headless harness, against a loopback core.

#include "ui/tabs/adapters_tab.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/adapters_state.h"
#include "support/test_server.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

using test::describe;
using test::UiHarness;
using Lines = std::vector<std::string>;

// The fixed top of the tab as describe() renders it: the heading, the refresh row, a separator,
// the scale slider and its input box (both show the same text, "1" by default and "0.5" once the
// Load test types it) and a closing separator.
Lines head(const std::string& scale = "1") {
    return {"heading 🔧 LoRA Adapters",
            "row{",
            "button 🔄 Refresh",
            "}row",
            "separator",
            "label Scale (alpha):",
            "slider scale = " + scale,
            "box scale = " + scale,
            "separator"};
}

// Takes first by value, so appending rest leaves the caller's list untouched.
Lines with(Lines first, const Lines& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The first entry carries rank, scale and loaded; the second has only id, name and path, so the
// tab has to draw rows with those fields missing. The space in "my style" is what the Load test
// expects to be percent-encoded in the request.
const char* kTwoAdapters =
    R"([{"id":"1","name":"sql-helper","path":"/ad/sql","rank":16,"scale":1,"loaded":true},)"
    R"({"id":"2","name":"my style","path":"/ad/my style"}])";

// Expected rows for kTwoAdapters: the loaded one shows the ⚡ mark, its rank and Unload; the other
// shows a blank label where the mark would be, no rank, and Load. Each row is followed by its
// path, indented.
const Lines kTwoRows = {
    "scroll{",        "row{",
    "label ⚡",        "label sql-helper",
    "label rank=16",  "button Unload",
    "}row",           "label   /ad/sql",
    "row{",           "label   ",
    "label my style", "button Load",
    "}row",           "label   /ad/my style",
    "}scroll",
};

TEST(AdaptersTab, BeforeAnyRefreshShowsTheEmptyList) {
    app::AdaptersState state;
    app::Actions actions;
    UiHarness ui([&] { ui::draw_adapters_tab(state, actions); });
    EXPECT_EQ(describe(ui.frame()),
              with(head(), {"scroll{", "label No adapters found. Press Refresh.", "}scroll"}));
}

TEST(AdaptersTab, RefreshListsRowsAndAFailureKeepsThem) {
    test::TestServer core;
    // Captured by reference, so setting it to 503 changes what the next refresh gets without
    // restarting the server; the body stays the same list.
    int status = 200;
    core.routes().Get("/api/adapters", [&](const auto&, auto& res) {
        res.status = status;
        res.set_content(kTwoAdapters, "application/json");
    });
    core.start();
    app::AdaptersState state;
    state.core_url = core.url();
    app::Actions actions;
    UiHarness ui([&] { ui::draw_adapters_tab(state, actions); });

    // The list's area takes its new content's height in the frame after
    // the click, and draws the rows that then show.
    ui.click("🔄 Refresh");
    EXPECT_EQ(describe(ui.frame()), with(head(), kTwoRows));
    status = 503;
    Lines failed = head();
    // The red error goes at index 4, after the refresh row closes and before the first separator,
    // while the rows from the first refresh stay below.
    failed.insert(failed.begin() + 4,
                  "label(255,0,0) API error: Adapters failed: 503 Service Unavailable");
    ui.click("🔄 Refresh");
    EXPECT_EQ(describe(ui.frame()), with(failed, kTwoRows));
}

TEST(AdaptersTab, UnreachableCoreLeavesANetworkError) {
    app::AdaptersState state;
    // The test expects the request to this port to fail, leaving a Network error and no adapters.
    state.core_url = "http://127.0.0.1:" + std::to_string(test::closed_port());
    app::Actions actions;
    UiHarness ui([&] { ui::draw_adapters_tab(state, actions); });
    ui.click("🔄 Refresh");
    ASSERT_TRUE(state.error);
    // rfind with position 0 only tests that the message starts with this prefix.
    EXPECT_EQ(state.error->rfind("Network error: error sending request", 0), 0u) << *state.error;
    EXPECT_TRUE(state.adapters.empty());
}

TEST(AdaptersTab, LoadSendsTheSliderScaleAndDrawsTheRestFromTheOldRows) {
    test::TestServer core;
    int lists = 0;
    core.routes().Get("/api/adapters", [&](const auto&, auto& res) {
        // The second list reports "my style" loaded and drops the first row.
        res.set_content(++lists == 1
                            ? kTwoAdapters
                            : R"([{"id":"2","name":"my style","path":"/p","loaded":true}])",
                        "application/json");
    });
    // The route is matched on the decoded path with its space, while the recorded target below
    // keeps it as %20.
    core.routes().Post("/api/adapters/my style/load",  // the path as decoded
                       [](const auto&, auto& res) { res.status = 200; });
    core.start();
    app::AdaptersState state;
    state.core_url = core.url();
    app::Actions actions;
    UiHarness ui([&] { ui::draw_adapters_tab(state, actions); });
    ui.click("🔄 Refresh");

    // Ctrl+click turns the slider into a text box; typing and Enter commit the value to
    // state.scale.
    ui.ctrl_click("scale");
    ui.type("0.5");
    ui.press_key(ImGuiKey_Enter);
    EXPECT_EQ(state.scale, 0.5f);

    // The click frame: the request runs inside the row, the rows drawn after it
    // still come from the list taken at the start of the list.
    EXPECT_EQ(describe(ui.click("Load")), with(head("0.5"), kTwoRows));
    EXPECT_EQ(describe(ui.frame()),
              with(head("0.5"), {"scroll{", "row{", "label ⚡", "label my style", "button Unload",
                                 "}row", "label   /p", "}scroll"}));
    // The first list, the load POST carrying the slider's scale, then the list asked for again.
    auto seen = core.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].target, "/api/adapters/my%20style/load");
    EXPECT_EQ(seen[1].body, R"({"scale":0.5})");
    EXPECT_EQ(seen[2].target, "/api/adapters");
}

TEST(AdaptersTab, SliderStaysInsideItsRange) {
    app::AdaptersState state;
    app::Actions actions;
    UiHarness ui([&] { ui::draw_adapters_tab(state, actions); });
    ui.frame();
    // Typed values outside the range are clamped: 9 becomes 2.0 and 0 becomes 0.1.
    for (auto [typed, expected] : {std::pair{"9", 2.0f}, std::pair{"0", 0.1f}}) {
        ui.ctrl_click("scale");
        ui.type(typed);
        ui.press_key(ImGuiKey_Enter);
        EXPECT_EQ(state.scale, expected) << typed;
    }
}

}  // namespace
}  // namespace kv
