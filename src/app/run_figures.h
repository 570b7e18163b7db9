#pragma once
// A status read's figures as the Fine-tune tab prints them: the progress
// bar's fill and text, the epoch line and the loss line, each present only
// when the read brought what it needs.

#include <optional>
#include <string>

#include "core/records.h"

namespace kv::app {

struct RunFigures {
    std::optional<float> bar_fill;       // progress_pct / 100, clamped to 0..1
    std::optional<std::string> percent;  // "43%": no decimals, ties to even
    std::optional<std::string> epoch;    // "Epoch 2 / 3", both counts needed
    std::optional<std::string> loss;     // "Loss: 0.5000"
};

RunFigures run_figures(const core::TrainingStatus& status);

// The loss as it is printed everywhere: exactly four decimals.
std::string loss_text(float loss);

}  // namespace kv::app
