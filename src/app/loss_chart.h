#pragma once
// The run monitor's loss chart as data: the points of the current run, the
// two axes over them and the texts around them. The drawing picks the number
// of ticks from the room it has, so that labels stay apart at any scale.

#include <cstddef>
#include <string>
#include <vector>

#include "app/chart_axis.h"
#include "app/run_series.h"

namespace kv::app {

struct LossChart {
    RunAxis along = RunAxis::Progress;
    ChartAxis x;
    ChartAxis y;
    std::vector<ChartPoint> points;  // oldest first
    std::string x_title;             // "Progress" or "Time since first seen"
    std::string y_title;             // "Loss"
    std::string last_value;          // "Last loss 0.3012 at 100%"; empty with no points
};

LossChart make_loss_chart(const RunSeries& series, int max_x_ticks, int max_y_ticks);

// The values of one point, for the pointer's tooltip: "42.6%: loss 0.5000",
// or "1:05: loss 0.5000" on a time axis.
std::string describe_point(const LossChart& chart, const ChartPoint& point);

}  // namespace kv::app
