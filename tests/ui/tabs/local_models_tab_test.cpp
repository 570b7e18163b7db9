// The local half of the Models tab through the headless harness.

#include <gtest/gtest.h>

#include "app/models_state.h"
#include "support/test_server.h"
#include "support/ui_harness.h"
#include "ui/tabs/local_models_section.h"

namespace kv {
namespace {

using test::describe;
using test::UiHarness;
using Lines = std::vector<std::string>;

// The header row every frame of this section starts with.
const Lines kHeader = {"row{", "heading 💾 Local Models", "button 🔄 Refresh", "}row"};

// Takes first by value, so the shared kHeader is never changed by appending.
Lines with(Lines first, const Lines& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST(LocalModelsSection, AtStartShowsTheHeaderAndTheEmptyText) {
    app::ModelsState state;
    app::Actions actions;
    UiHarness ui([&] { ui::draw_local_models_section(state, actions); });
    EXPECT_EQ(
        describe(ui.frame()),
        with(kHeader, {"scroll{", "label No local models. Search and download above.", "}scroll"}));
}

TEST(LocalModelsSection, RefreshShowsRowsAndAFailureAboveTheKeptList) {
    test::TestServer core;
    int status = 200;
    // The second model has no size and no loaded flag; the third has a size under 3 MB.
    core.routes().Get("/api/models", [&](const auto&, auto& res) {
        res.status = status;
        res.set_content(R"([{"id":"a","name":"Mistral-7B","size_mb":4068.7,"loaded":true},)"
                        R"({"id":"b","name":"Phi-2"},{"id":"c","name":"Tiny","size_mb":2.5}])",
                        "application/json");
    });
    core.start();
    app::ModelsState state;
    state.core_url = core.url();
    app::Actions actions;
    UiHarness ui([&] { ui::draw_local_models_section(state, actions); });

    // Sizes show as whole MB, 4068.7 as 4069 and 2.5 as 2; a loaded model gets 🔥, the others a
    // blank label, and a model with no size gets no size label.
    const Lines rows = {"scroll{",       "row{",       "label 🔥", "label Mistral-7B",
                        "label 4069 MB", "}row",       "row{",    "label   ",
                        "label Phi-2",   "}row",       "row{",    "label   ",
                        "label Tiny",    "label 2 MB", "}row",    "}scroll"};
    // The list's area takes its new content's height in the frame after
    // the click, and draws the rows that then show.
    ui.click("🔄 Refresh");
    EXPECT_EQ(describe(ui.frame()), with(kHeader, rows));

    // Same body, new status: the red error goes between the header and the list, and the rows from
    // the first refresh stay.
    status = 500;
    ui.click("🔄 Refresh");
    EXPECT_EQ(describe(ui.frame()),
              with(with(kHeader, {"label(255,0,0) API error: Models failed: 500 Internal Server "
                                  "Error"}),
                   rows));
}

TEST(LocalModelsSection, ADownloadFailureShowsUnderTheLocalHeader) {
    app::ModelsState state;
    // Set directly, as a failed download would leave it; it shows under the header, above the
    // empty-list text.
    state.local_error = "Download failed: API error: Download failed: 409 Conflict";
    app::Actions actions;
    UiHarness ui([&] { ui::draw_local_models_section(state, actions); });
    EXPECT_EQ(
        describe(ui.frame()),
        with(kHeader, {"label(255,0,0) Download failed: API error: Download failed: 409 "
                       "Conflict",
                       "scroll{", "label No local models. Search and download above.", "}scroll"}));
}

}  // namespace
}  // namespace kv
