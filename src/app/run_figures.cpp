/*
 * Formats a training status into display strings, each filled only when the fields it needs are
 * present.
 */
#include "app/run_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/number_format.h"

namespace kv::app {

std::string loss_text(float loss) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(loss));
    // A failed snprintf returns a negative length, which gives an empty string.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

RunFigures run_figures(const core::TrainingStatus& status) {
    RunFigures figures;
    if (status.progress_pct) {
        const float percent = *status.progress_pct;
        // A NaN progress gives an empty bar; 142 gives a full bar, while the percent text is built
        // from the unclamped value.
        figures.bar_fill = std::isnan(percent) ? 0.0f : std::clamp(percent / 100.0f, 0.0f, 1.0f);
        figures.percent = format_rounded(static_cast<double>(percent)) + "%";
    }
    if (status.current_epoch && status.total_epochs) {
        figures.epoch = "Epoch " + std::to_string(*status.current_epoch) + " / " +
                        std::to_string(*status.total_epochs);
    }
    if (status.loss) {
        figures.loss = "Loss: " + loss_text(*status.loss);
    }
    return figures;
}

}  // namespace kv::app
