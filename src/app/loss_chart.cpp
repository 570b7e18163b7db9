/*
 * Turns a run series into chart data: the points on the series' own axis, axis ranges taken from
 * the points' extremes, a caption for the newest point, and tooltip text per point. The x labels
 * are percents or durations depending on the axis.
 */
#include "app/loss_chart.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/duration_text.h"
#include "app/run_figures.h"

namespace kv::app {

namespace {

// Progress with one decimal, without a trailing ".0": "42.6%", "50%".
std::string percent_text(double percent) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.1f", percent);
    std::string text = buffer;
    // The "%.1f" output is at least three characters, so the check trims "50.0" to "50" and "0.0"
    // to "0", while 42.62 stays "42.6".
    if (text.size() > 2 && text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    // A tiny negative value such as -0.04 prints as "-0.0", is trimmed to "-0" and is shown as
    // "0%".
    return text == "-0" ? "0%" : text + "%";
}

std::string x_text(RunAxis along, double x) {
    if (along == RunAxis::Progress) {
        return percent_text(x);
    }
    // On the time axis x is seconds since the run was first seen; it is converted to nanoseconds
    // so that duration_text can format it.
    return duration_text(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(x)));
}

}  // namespace

LossChart make_loss_chart(const RunSeries& series, int max_x_ticks, int max_y_ticks) {
    LossChart chart;
    chart.along = series.axis();
    chart.points = series.loss_points();
    chart.x_title = chart.along == RunAxis::Progress ? "Progress" : "Time since first seen";
    chart.y_title = "Loss";

    // With no points the x range is 0..0 and the loss range 0..1, so both axes are still built.
    double x_lo = 0.0;
    double x_hi = 0.0;
    double y_lo = 0.0;
    double y_hi = 1.0;
    if (!chart.points.empty()) {
        const auto [x_min, x_max] =
            std::minmax_element(chart.points.begin(), chart.points.end(),
                                [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
        const auto [y_min, y_max] =
            std::minmax_element(chart.points.begin(), chart.points.end(),
                                [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
        x_lo = x_min->x;
        x_hi = x_max->x;
        y_lo = y_min->y;
        y_hi = y_max->y;
        const ChartPoint& last = chart.points.back();
        // Points run oldest first, so the caption describes the newest read that brought a loss.
        chart.last_value = "Last loss " + loss_text(static_cast<float>(last.y)) + " at " +
                           x_text(chart.along, last.x);
    }
    const AxisKind x_kind =
        chart.along == RunAxis::Progress ? AxisKind::Percent : AxisKind::Seconds;
    chart.x = make_axis(x_kind, x_lo, x_hi, max_x_ticks);
    chart.y = make_axis(AxisKind::Loss, y_lo, y_hi, max_y_ticks);
    return chart;
}

std::string describe_point(const LossChart& chart, const ChartPoint& point) {
    return x_text(chart.along, point.x) + ": loss " + loss_text(static_cast<float>(point.y));
}

}  // namespace kv::app
