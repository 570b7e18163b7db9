/*
 * Draws the run monitor below a separator: the state line, the bar and the epoch and loss lines
 * that the run figures provide, the times and any error, then one row with the loss chart on the
 * left and the core's log beside it.
 */
#include "ui/tabs/run_monitor_section.h"

#include <string>

#include "app/run_figures.h"
#include "ui/loss_chart_widget.h"
#include "ui/widgets.h"

namespace kv::ui {
namespace {

// The chart and, beside it, the core's log, in points.
constexpr float kChartHeight = 220.0f;
// The chart takes this share of the row's free width; the log area drawn after it, given width 0,
// fills the rest.
constexpr float kChartShare = 0.6f;

}  // namespace

void draw_run_monitor_section(const app::TrainingMonitor& monitor, Instant now) {
    // Returns before the separator, so nothing at all is drawn for the monitor until then.
    if (!monitor.status()) {
        return;
    }
    separator();
    heading(monitor.state_line());
    const app::RunFigures figures = app::run_figures(*monitor.status());
    // The bar needs both its fill and its text; with either missing it is left out.
    if (figures.bar_fill && figures.percent) {
        progress_bar(*figures.bar_fill, *figures.percent);
    }
    if (figures.epoch) {
        label(*figures.epoch);
    }
    if (figures.loss) {
        label(*figures.loss);
    }
    // An empty time line draws no label.
    if (const std::string times = monitor.time_line(now); !times.empty()) {
        label(times);
    }
    if (monitor.error()) {
        colored_label(kRed, *monitor.error());
    }

    // The Row lives to the end of the function, so the chart and the log area, both kChartHeight
    // tall, stay side by side.
    Row row;
    loss_chart(monitor.series(), kChartHeight, kChartShare);
    LogArea area("run_log", kChartHeight);
    for (const std::string& line : monitor.log()) {
        label(line);
    }
}

}  // namespace kv::ui
