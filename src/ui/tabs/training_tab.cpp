/*
 * Draws the Fine-tune tab: base model and dataset fields, sliders for rank, learning rate, epochs
 * and batch size, a Start button and a Follow run checkbox, then, while a run is under way, its
 * progress and a refresh button, the training log, and last the run monitor. The controls edit
 * TrainingState in place; presses go to the actions.
 */
#include "ui/tabs/training_tab.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/number_format.h"
#include "ui/tabs/run_monitor_section.h"
#include "ui/widgets.h"

namespace kv::ui {
namespace {

// The learning-rate bounds: the 32-bit floats nearest to 0.00001 and 0.001.
constexpr float kMinLearningRate = 0.00001f;
constexpr float kMaxLearningRate = 0.001f;

// The loss at four decimals, as printf rounds: 0.12345f gives "0.1235". 64 bytes hold any float
// this way, the largest having 39 digits before the point; a failed snprintf gives an empty
// string.
std::string four_decimals(float value) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// Each figure is drawn only when the status has it; the epoch line needs both counts.
void draw_progress(const core::TrainingStatus& status) {
    if (status.progress_pct) {
        const float percent = *status.progress_pct;
        // Read as a percentage: 42.5 fills the bar to 0.425 and is labelled from the rounded
        // percentage.
        progress_bar(percent / 100.0f, format_rounded(static_cast<double>(percent)) + "%");
    }
    if (status.current_epoch && status.total_epochs) {
        label("Epoch " + std::to_string(*status.current_epoch) + " / " +
              std::to_string(*status.total_epochs));
    }
    if (status.loss) {
        label("Loss: " + four_decimals(*status.loss));
    }
}

}  // namespace

void draw_training_tab(app::TrainingState& state, app::Actions& actions) {
    heading("⚙️ Fine-tuning (LoRA)");
    separator();
    {
        Row row;
        label("Base model:");
        text_field("base_model", state.base_model);
    }
    {
        Row row;
        label("Dataset:");
        text_field("dataset", state.dataset);
    }
    // slider_u64 keeps the rank within 2 to 128 whether it is dragged or typed.
    slider_u64("Rank (lora_alpha)", state.rank, 2, 128);
    // slider_float clamps a typed value into these bounds and leaves the value as it was on a
    // typed nan.
    slider_float("Learning rate", state.learning_rate, kMinLearningRate, kMaxLearningRate);
    slider_u64("Epochs", state.epochs, 1, 20);
    slider_u64("Batch size", state.batch_size, 1, 16);

    {
        Row row;
        if (button("▶ Start Training")) {
            actions.request_training(state);
        }
        // The checkbox flips follow_run itself; set_following is called only on a change and gets
        // the state with the new value in it.
        if (checkbox("Follow run", state.watch.follow_run)) {
            actions.set_following(state);
        }
    }
    if (state.error) {
        colored_label(kRed, *state.error);
    }

    // The progress part shows only while the state says a run is going; without a status it shows
    // just the message and the refresh button.
    if (state.running) {
        separator();
        label("Training in progress...");
        if (state.status) {
            draw_progress(*state.status);
        }
        if (button("🔄 Refresh Status")) {
            actions.refresh_training_status(state);
        }
    }

    if (!state.log.empty()) {
        separator();
        heading("📋 Training Log");
        ScrollArea area("training_log");
        for (const std::string& line : state.log) {
            label(line);
        }
    }

    // Called every frame with the actions' time; the section returns early until the monitor holds
    // a status.
    draw_run_monitor_section(state.watch.monitor, actions.now());
}

}  // namespace kv::ui
