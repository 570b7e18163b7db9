// The Fine-tune tab body through the headless harness, against a loopback core.

#include "ui/tabs/training_tab.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/training_state.h"
#include "core/test_server.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

using test::describe;
using test::UiHarness;
using Lines = std::vector<std::string>;

// The form as the harness describes it: two labelled rows, one slider per setting, then the Start
// button.
const Lines kForm = {
    "heading ⚙️ Fine-tuning (LoRA)",
    "separator",
    "row{",
    "label Base model:",
    "field TinyLlama-1.1B",
    "}row",
    "row{",
    "label Dataset:",
    "field ",
    "}row",
    "slider Rank (lora_alpha) = 8",
    "slider Learning rate = 0.0003",
    "slider Epochs = 3",
    "slider Batch size = 4",
    "button ▶ Start Training",
};

// Takes head by value and appends tail, so expected lists grow from kForm without changing it.
Lines with(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(TrainingTab, AtStartShowsOnlyTheForm) {
    TrainingState state;
    // The tab is drawn from the state alone, with no Actions argument.
    UiHarness ui([&] { ui::draw_training_tab(state); });
    EXPECT_EQ(describe(ui.frame()), kForm);
}

// While running is set, a progress block follows the form. Its content depends on which status
// fields are present.
TEST(TrainingTab, ProgressBlockShowsWhatTheStatusHolds) {
    TrainingState state;
    state.running = true;
    UiHarness ui([&] { ui::draw_training_tab(state); });
    const Lines progress_head{"separator", "label Training in progress..."};
    EXPECT_EQ(describe(ui.frame()), with(with(kForm, progress_head), {"button 🔄 Refresh Status"}));

    // A percent of 42.6 prints as 43% and fills 0.426. Epoch 2 / 3 and the loss with four decimals
    // follow the bar.
    state.status = core::TrainingStatus{true, 42.6f, 2u, 3u, 0.5f, {}};
    const auto& full = ui.frame();
    EXPECT_EQ(describe(full),
              with(with(kForm, progress_head), {"bar 43%", "label Epoch 2 / 3",
                                                "label Loss: 0.5000", "button 🔄 Refresh Status"}));
    auto bar = std::find_if(full.items.begin(), full.items.end(),
                            [](const auto& i) { return i.kind == ui::ItemKind::ProgressBar; });
    EXPECT_NEAR(bar->value, 0.426, 1e-6);

    // At 150% the fill is clamped to 1.0 while the text keeps 150%. The epoch and loss lines are
    // left out when their values are empty.
    state.status = core::TrainingStatus{true, 150.0f, 2u, std::nullopt, std::nullopt, {}};
    const auto& over = ui.frame();
    EXPECT_EQ(describe(over),
              with(with(kForm, progress_head), {"bar 150%", "button 🔄 Refresh Status"}));
    bar = std::find_if(over.items.begin(), over.items.end(),
                       [](const auto& i) { return i.kind == ui::ItemKind::ProgressBar; });
    EXPECT_EQ(bar->value, 1.0);

    // An empty status leaves only the heading lines and the Refresh button.
    state.status = core::TrainingStatus{};
    EXPECT_EQ(describe(ui.frame()), with(with(kForm, progress_head), {"button 🔄 Refresh Status"}));
}

TEST(TrainingTab, StartSendsTheFormThenLogsAndShowsProgress) {
    test::TestServer core;
    // Captured by reference in the route, so the test changes the answer between clicks.
    int start_status = 204;
    core.routes().Post("/api/training/start",
                       [&](const auto&, auto& res) { res.status = start_status; });
    core.routes().Get("/api/training/status", [](const auto&, auto& res) {
        res.set_content(R"({"running":true,"progress_pct":10,"current_epoch":1,)"
                        R"("total_epochs":3,"loss":1.23456})",
                        "application/json");
    });
    core.start();
    TrainingState state;
    state.core_url = core.url();
    UiHarness ui([&] { ui::draw_training_tab(state); });

    // A failed start: the red line and nothing else.
    start_status = 500;
    // A 500 reply adds only the red error line and leaves running false.
    EXPECT_EQ(describe(ui.click("▶ Start Training")),
              with(kForm, {"label(255,0,0) API error: Start training failed: 500 Internal "
                           "Server Error"}));
    EXPECT_FALSE(state.running);

    start_status = 204;
    // A successful start shows the block without a bar, since no status has been fetched yet, plus
    // the log with its started line.
    EXPECT_EQ(describe(ui.click("▶ Start Training")),
              with(kForm, {"separator", "label Training in progress...", "button 🔄 Refresh Status",
                           "separator", "heading 📋 Training Log", "scroll{",
                           "label 🚀 Started: 3 epochs, rank=8, lr=3e-4", "}scroll"}));
    ui.click("🔄 Refresh Status");
    // After Refresh Status, the fetched 10%, epoch 1 of 3 and loss 1.2346 appear. The frame ends
    // with the log; nothing follows it.
    EXPECT_EQ(describe(ui.frame()),
              with(kForm, {"separator", "label Training in progress...", "bar 10%",
                           "label Epoch 1 / 3", "label Loss: 1.2346", "button 🔄 Refresh Status",
                           "separator", "heading 📋 Training Log", "scroll{",
                           "label 🚀 Started: 3 epochs, rank=8, lr=3e-4", "}scroll"}));

    // Three requests: the failed start, the successful start, and the status fetch.
    auto seen = core.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].body,
              R"({"base_model":"TinyLlama-1.1B","dataset":"","rank":8,"learning_rate":0.0003,)"
              R"("epochs":3,"batch_size":4})");
    EXPECT_EQ(seen[2].target, "/api/training/status");
}

TEST(TrainingTab, TypedValuesAreClampedAndFieldsAreBound) {
    TrainingState state;
    UiHarness ui([&] { ui::draw_training_tab(state); });
    ui.frame();
    // Each value is typed into the slider after a Ctrl+click, and each lies outside its range.
    const struct {
        const char* slider;
        const char* typed;
    } cases[] = {{"Rank (lora_alpha)", "500"},
                 {"Epochs", "0"},
                 {"Batch size", "64"},
                 {"Learning rate", "0.5"}};
    for (const auto& c : cases) {
        ui.ctrl_click(c.slider);
        ui.type(c.typed);
        ui.press_key(ImGuiKey_Enter);
    }
    // An extra frame is drawn before the state is checked. The values come back clamped to the
    // range ends: rank 128, epochs 1, batch size 16, learning rate 0.001.
    ui.frame();
    EXPECT_EQ(state.rank, 128u);
    EXPECT_EQ(state.epochs, 1u);
    EXPECT_EQ(state.batch_size, 16u);
    EXPECT_EQ(state.learning_rate, 0.001f);

    // The dataset field is bound to state.dataset. Enter in it starts nothing and sets no error.
    ui.type_into("dataset", "alpaca-mini");
    ui.press_key(ImGuiKey_Enter);  // Enter starts nothing
    EXPECT_EQ(state.dataset, "alpaca-mini");
    EXPECT_FALSE(state.running);
    EXPECT_EQ(state.error, std::nullopt);
}

}  // namespace
}  // namespace kv
