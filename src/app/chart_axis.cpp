#include "app/chart_axis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

#include "app/duration_text.h"

namespace kv::app {

namespace {

constexpr double kLossMargin = 0.05;  // of the data's span, each side
constexpr double kFlatOpening = 0.1;  // of the value, each side, for flat data
constexpr double kShortestSeconds = 10.0;

// The smallest step of 1, 2, 2.5 or 5 times a power of ten at least `raw`.
double round_step(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * power >= raw * (1.0 - 1e-9)) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

// Time steps that read well on a clock; past a day, round steps of days.
double time_step(double raw) {
    constexpr std::array<double, 17> kSteps{1,   2,   5,    10,   15,   30,    60,    120,  300,
                                            600, 900, 1800, 3600, 7200, 10800, 21600, 43200};
    for (const double step : kSteps) {
        if (step >= raw) {
            return step;
        }
    }
    return 86400.0 * round_step(raw / 86400.0);
}

// Decimals that print every multiple of `step` exactly (0.25 needs two).
int decimals_for(double step) {
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled) {
            return decimals;
        }
    }
    return 12;
}

std::string fixed(double value, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string tick_label(AxisKind kind, double value, int decimals) {
    switch (kind) {
        case AxisKind::Percent:
            return fixed(value, decimals) + "%";
        case AxisKind::Seconds:
            return duration_text(std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::duration<double>(value)));
        case AxisKind::Loss:
            break;
    }
    return fixed(value, decimals);
}

// Multiples of `step` within [min, max].
int tick_count(double min, double max, double step) {
    const double slack = step * 1e-9;
    const double count = std::floor((max + slack) / step) - std::ceil((min - slack) / step) + 1.0;
    return count > 1e6 ? 1'000'000 : static_cast<int>(count);
}

std::pair<double, double> range_for(AxisKind kind, double lo, double hi) {
    switch (kind) {
        case AxisKind::Percent:
            return {std::min(0.0, lo), std::max(100.0, hi)};
        case AxisKind::Seconds:
            return {std::min(0.0, lo), std::max(kShortestSeconds, hi)};
        case AxisKind::Loss:
            break;
    }
    const double span = hi - lo;
    const double flat_below = 1e-9 * std::max(1.0, std::max(std::abs(lo), std::abs(hi)));
    const double pad = span > flat_below ? span * kLossMargin
                                         : (lo != 0.0 ? std::abs(lo) * kFlatOpening : kFlatOpening);
    double min = lo - pad;
    // A loss is not negative: keep the axis at zero when the data are.
    if (lo >= 0.0 && min < 0.0) {
        min = 0.0;
    }
    return {min, hi + pad};
}

}  // namespace

ChartAxis make_axis(AxisKind kind, double lo, double hi, int max_ticks) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0;
        hi = kind == AxisKind::Loss ? 1.0 : 0.0;
    }
    if (lo > hi) {
        std::swap(lo, hi);
    }
    max_ticks = std::max(max_ticks, 2);

    ChartAxis axis;
    std::tie(axis.min, axis.max) = range_for(kind, lo, hi);
    const double span = axis.max - axis.min;
    if (!(span > 0.0) || !std::isfinite(span)) {
        return axis;
    }
    // The finest round step that puts no more than max_ticks ticks in the
    // range; ticks need not fall on its ends.
    const auto next_step = [kind](double raw) {
        return kind == AxisKind::Seconds ? time_step(raw) : round_step(raw);
    };
    double step = next_step(span / static_cast<double>(max_ticks));
    while (tick_count(axis.min, axis.max, step) > max_ticks) {
        step = next_step(step * (1.0 + 1e-6));
    }
    const int decimals = decimals_for(step);
    const double slack = step * 1e-9;
    double k = std::ceil((axis.min - slack) / step);
    for (int i = 0; i < max_ticks; ++i, k += 1.0) {
        double value = k * step;
        if (value > axis.max + slack) {
            break;
        }
        if (std::abs(value) < slack) {
            value = 0.0;  // no "-0.0"
        }
        axis.ticks.push_back({value, tick_label(kind, value, decimals)});
    }
    return axis;
}

}  // namespace kv::app
