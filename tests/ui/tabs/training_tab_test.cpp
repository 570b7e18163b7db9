// The Fine-tune tab body through the headless harness, against a loopback core.

#include "ui/tabs/training_tab.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

#include "app/training_state.h"
#include "support/test_server.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

using test::describe;
using test::UiHarness;
using Lines = std::vector<std::string>;

// The form as the harness describes it. Each numeric setting appears twice, as a slider and as its
// value box with the same text. The last row holds the Start button and the Follow run check.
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
    "box Rank (lora_alpha) = 8",
    "slider Learning rate = 0.0003",
    "box Learning rate = 0.0003",
    "slider Epochs = 3",
    "box Epochs = 3",
    "slider Batch size = 4",
    "box Batch size = 4",
    "row{",
    "button ▶ Start Training",
    "check Follow run",
    "}row",
};

// Takes head by value and appends tail, so expected lists can be built from kForm without changing
// it.
Lines with(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(TrainingTab, AtStartShowsOnlyTheForm) {
    app::TrainingState state;
    app::Actions actions;
    // Default Actions and state: nothing is running, so the frame must end where the form ends.
    UiHarness ui([&] { ui::draw_training_tab(state, actions); });
    EXPECT_EQ(describe(ui.frame()), kForm);
}

// While running is set, a progress block follows the form. What it holds depends on which status
// fields are present.
TEST(TrainingTab, ProgressBlockShowsWhatTheStatusHolds) {
    app::TrainingState state;
    state.running = true;
    app::Actions actions;
    UiHarness ui([&] { ui::draw_training_tab(state, actions); });
    const Lines progress_head{"separator", "label Training in progress..."};
    EXPECT_EQ(describe(ui.frame()), with(with(kForm, progress_head), {"button 🔄 Refresh Status"}));

    // Going by the drawn lines, the fields are running, percent, current epoch, total epochs and
    // loss. A percent of 42.6 prints as 43% and fills 0.426 of the bar; the loss is printed with
    // four decimals.
    state.status = core::TrainingStatus{true, 42.6f, 2u, 3u, 0.5f, {}};
    const auto& full = ui.frame();
    EXPECT_EQ(describe(full),
              with(with(kForm, progress_head), {"bar 43%", "label Epoch 2 / 3",
                                                "label Loss: 0.5000", "button 🔄 Refresh Status"}));
    auto bar = std::find_if(full.items.begin(), full.items.end(),
                            [](const auto& i) { return i.kind == ui::ItemKind::ProgressBar; });
    EXPECT_NEAR(bar->value, 0.426, 1e-6);

    // At 150% the text keeps the raw number but the fill is clamped to 1.0. With no total epochs
    // or loss, the epoch and loss lines are left out.
    state.status = core::TrainingStatus{true, 150.0f, 2u, std::nullopt, std::nullopt, {}};
    const auto& over = ui.frame();
    EXPECT_EQ(describe(over),
              with(with(kForm, progress_head), {"bar 150%", "button 🔄 Refresh Status"}));
    bar = std::find_if(over.items.begin(), over.items.end(),
                       [](const auto& i) { return i.kind == ui::ItemKind::ProgressBar; });
    EXPECT_EQ(bar->value, 1.0);

    // An empty status draws no bar, epoch or loss line; only the heading lines and the Refresh
    // button remain.
    state.status = core::TrainingStatus{};
    EXPECT_EQ(describe(ui.frame()), with(with(kForm, progress_head), {"button 🔄 Refresh Status"}));
}

TEST(TrainingTab, ABarWithoutANumberStillShowsItsText) {
    app::TrainingState state;
    state.running = true;
    app::Actions actions;
    UiHarness ui([&] { ui::draw_training_tab(state, actions); });
    // Both a plain percent and NaN must still put the bar's text on screen.
    for (const float percent : {42.6f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(percent);
        state.status =
            core::TrainingStatus{true, percent, std::nullopt, std::nullopt, std::nullopt, {}};
        const auto& drawn = ui.frame();
        auto bar = std::find_if(drawn.items.begin(), drawn.items.end(),
                                [](const auto& i) { return i.kind == ui::ItemKind::ProgressBar; });
        ASSERT_NE(bar, drawn.items.end());
        // Counts glyph vertices inside the bar's rectangle to prove the text was drawn there, not
        // only recorded.
        EXPECT_GT(ui.glyph_vertices_in(bar->rect), 0) << "the text on the bar is drawn";
        // A NaN percent must not reach any vertex position.
        EXPECT_TRUE(ui.all_vertices_finite());
        if (std::isnan(percent)) {
            // NaN is printed as NaN% and fills nothing.
            EXPECT_EQ(bar->text, "NaN%");
            EXPECT_EQ(bar->value, 0.0) << "nothing is filled";
        }
    }
}

TEST(TrainingTab, StartSendsTheFormThenLogsAndShowsProgress) {
    test::TestServer core;
    // The route handler captures this by reference, so the test can change the server's answer
    // between clicks.
    int start_status = 204;
    core.routes().Post("/api/training/start",
                       [&](const auto&, auto& res) { res.status = start_status; });
    core.routes().Get("/api/training/status", [](const auto&, auto& res) {
        res.set_content(R"({"running":true,"progress_pct":10,"current_epoch":1,)"
                        R"("total_epochs":3,"loss":1.23456})",
                        "application/json");
    });
    core.start();
    app::TrainingState state;
    state.core_url = core.url();
    app::Actions actions;
    UiHarness ui([&] { ui::draw_training_tab(state, actions); });

    // A failed start: the red line and nothing else.
    start_status = 500;
    // A failed start adds only the red error line after the form and leaves running false.
    EXPECT_EQ(describe(ui.click("▶ Start Training")),
              with(kForm, {"label(255,0,0) API error: Start training failed: 500 Internal "
                           "Server Error"}));
    EXPECT_FALSE(state.running);

    start_status = 204;
    // A successful start shows the progress block without a bar, since no status has been fetched
    // yet, followed by the log with one started line.
    EXPECT_EQ(describe(ui.click("▶ Start Training")),
              with(kForm, {"separator", "label Training in progress...", "button 🔄 Refresh Status",
                           "separator", "heading 📋 Training Log", "scroll{",
                           "label 🚀 Started: 3 epochs, rank=8, lr=3e-4", "}scroll"}));
    // The Refresh click fetches the status. The next frame shows the 10% bar, epoch 1 of 3, and
    // the loss 1.23456 printed as 1.2346.
    ui.click("🔄 Refresh Status");
    const Lines block =
        with(kForm, {"separator", "label Training in progress...", "bar 10%", "label Epoch 1 / 3",
                     "label Loss: 1.2346", "button 🔄 Refresh Status", "separator",
                     "heading 📋 Training Log", "scroll{",
                     "label 🚀 Started: 3 epochs, rank=8, lr=3e-4", "}scroll"});
    const Lines drawn = describe(ui.frame());
    // Checks there are items up to block.size() + 1, so the run monitor heading can be read there.
    ASSERT_GT(drawn.size(), block.size() + 1);
    EXPECT_EQ(Lines(drawn.begin(), drawn.begin() + static_cast<long>(block.size())), block);
    EXPECT_EQ(drawn[block.size() + 1], "heading Run: running") << "the run monitor comes after";

    // Three requests: the failed start, the successful start, and the status fetch. Only the
    // second start's body is checked here.
    auto seen = core.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].body,
              R"({"base_model":"TinyLlama-1.1B","dataset":"","rank":8,"learning_rate":0.0003,)"
              R"("epochs":3,"batch_size":4})");
    EXPECT_EQ(seen[2].target, "/api/training/status");
}

// Typed values are clamped to each slider's range. Going by the cases, rank is 2..128, epochs
// 1..20, batch size at most 16, and the learning rate 0.00001..0.001.
TEST(TrainingTab, TypedValuesAreClampedAndFieldsAreBound) {
    app::TrainingState state;
    app::Actions actions;
    UiHarness ui([&] { ui::draw_training_tab(state, actions); });
    ui.frame();
    // A number typed into the value box (a plain click) or into the slider
    // itself (Ctrl+click) is clamped to the range; a negative one gives the
    // minimum instead of wrapping round to the maximum.
    enum class Into { Box, Slider };
    const struct {
        const char* slider;
        Into into;
        const char* typed;
        double expected;
    } cases[] = {{"Rank (lora_alpha)", Into::Slider, "500", 128},
                 {"Rank (lora_alpha)", Into::Box, "-5", 2},
                 {"Rank (lora_alpha)", Into::Box, "64", 64},
                 {"Rank (lora_alpha)", Into::Slider, "-5", 2},
                 {"Epochs", Into::Slider, "0", 1},
                 {"Epochs", Into::Box, "-1", 1},
                 {"Epochs", Into::Box, "99", 20},
                 {"Batch size", Into::Box, "64", 16},
                 {"Batch size", Into::Box, "7", 7},
                 {"Learning rate", Into::Slider, "0.5", 0.001f},
                 {"Learning rate", Into::Box, "-1", 0.00001f},
                 {"Learning rate", Into::Box, "2e-4", 0.0002f}};
    // Maps a slider label to its state field. Any label not named here reads the learning rate.
    const auto value_of = [&](std::string_view slider) -> double {
        if (slider == "Rank (lora_alpha)")
            return static_cast<double>(state.rank);
        if (slider == "Epochs")
            return static_cast<double>(state.epochs);
        if (slider == "Batch size")
            return static_cast<double>(state.batch_size);
        return static_cast<double>(state.learning_rate);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " <- " + c.typed);
        // A plain click on the value box or a Ctrl+click on the slider both open text entry. Enter
        // then commits what was typed.
        if (c.into == Into::Box) {
            ui.click_value_box(c.slider);
        } else {
            ui.ctrl_click(c.slider);
        }
        ui.type(c.typed);
        ui.press_key(ImGuiKey_Enter);
        // The learning-rate values are written as floats, so after widening to double they equal
        // the widened float stored in the state exactly.
        EXPECT_EQ(value_of(c.slider), c.expected);
        // Slider and box show the one value.
        const auto& drawn = ui.frame();
        for (const auto& item : drawn.items) {
            // The slider and its value box share this id, so both must show the clamped value.
            if (item.id == c.slider) {
                EXPECT_EQ(item.value, c.expected)
                    << (item.kind == ui::ItemKind::Slider ? "slider" : "box");
            }
        }
    }

    // Typing into the dataset field writes straight into the state. Pressing Enter there starts no
    // run and sets no error.
    ui.type_into("dataset", "alpaca-mini");
    ui.press_key(ImGuiKey_Enter);  // Enter starts nothing
    EXPECT_EQ(state.dataset, "alpaca-mini");
    EXPECT_FALSE(state.running);
    EXPECT_EQ(state.error, std::nullopt);
}

}  // namespace
}  // namespace kv
