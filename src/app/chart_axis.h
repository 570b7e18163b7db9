#pragma once
// One axis of a chart: its range, padded so that no point sits on the frame,
// and tick values at round steps with their labels.

#include <string>
#include <vector>

namespace kv::app {

// What an axis measures, which decides its range and how its labels read.
enum class AxisKind {
    Loss,     // the data's range with 5 % to spare, flat data opened up
    Percent,  // 0 to 100 at least; labels "50%"
    Seconds,  // 0 to the data's end, at least 10 s; labels "1:30"
};

struct AxisTick {
    double value = 0.0;
    std::string label;
};

struct ChartAxis {
    double min = 0.0;
    double max = 1.0;
    std::vector<AxisTick> ticks;  // ascending, all within [min, max]
};

// An axis for data from `lo` to `hi` (in either order; non-finite bounds
// count as no data) with at most `max_ticks` ticks, at least two. Steps are
// 1, 2, 2.5 or 5 times a power of ten; for seconds, whole seconds, minutes
// and hours (15 s, 30 s, 1 min, 5 min, 15 min, 1 h, ...).
ChartAxis make_axis(AxisKind kind, double lo, double hi, int max_ticks);

}  // namespace kv::app
