/*
 * Maps axis values linearly into a screen rectangle, with y flipped so that larger values sit
 * higher. nearest uses the same mapping to pick the point under the pointer.
 */
#include "app/chart_plot.h"

#include <algorithm>
#include <cmath>

namespace kv::app {

namespace {

// Where `value` lies between `lo` and `hi`, 0 to 1.
double fraction(double value, double lo, double hi) {
    // Catches an empty or inverted range and NaN bounds alike, since every comparison with NaN is
    // false.
    if (!(hi > lo)) {
        return 0.5;
    }
    // Example: value 15 between 10 and 20 gives 0.5. Value 25 gives 1.5, clamped to 1. A NaN value
    // gives 0.5.
    const double f = (value - lo) / (hi - lo);
    return std::isnan(f) ? 0.5 : std::clamp(f, 0.0, 1.0);
}

}  // namespace

ChartPlot::ChartPlot(const ChartAxis& x, const ChartAxis& y, ScreenRect area)
    : x_min_(x.min), x_max_(x.max), y_min_(y.min), y_max_(y.max), area_(area) {}

float ChartPlot::screen_x(double value) const {
    const double f = fraction(value, x_min_, x_max_);
    return static_cast<float>(area_.min.x + f * (area_.max.x - area_.min.x));
}

float ChartPlot::screen_y(double value) const {
    const double f = fraction(value, y_min_, y_max_);
    // Subtracts from the bottom edge, so f = 1 lands on area_.min.y, the top.
    return static_cast<float>(area_.max.y - f * (area_.max.y - area_.min.y));
}

std::optional<std::size_t> ChartPlot::nearest(const std::vector<ChartPoint>& points,
                                              ScreenPoint pointer, float radius) const {
    if (pointer.x < area_.min.x - radius || pointer.x > area_.max.x + radius ||
        pointer.y < area_.min.y - radius || pointer.y > area_.max.y + radius) {
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    // Starts at the squared radius, so no square root is taken. A point counts only within the
    // radius.
    float best_distance = radius * radius;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ScreenPoint at = place(points[i]);
        const float dx = at.x - pointer.x;
        const float dy = at.y - pointer.y;
        const float distance = dx * dx + dy * dy;
        // The first candidate is accepted at exactly the radius. After that only a strictly
        // shorter distance replaces it, so ties keep the earlier point.
        if (distance <= best_distance && (!best || distance < best_distance)) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace kv::app
