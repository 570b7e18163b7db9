// The loss chart's geometry without a window: axis ranges and ticks, points
// placed in a rectangle, the point under the pointer, and the chart built
// from a run's reads.

#include "app/loss_chart.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/chart_plot.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using app::AxisKind;
using app::ChartPoint;

// Collects the tick labels in axis order, so a case can compare the whole sequence at once.
std::vector<std::string> labels(const app::ChartAxis& axis) {
    std::vector<std::string> out;
    for (const auto& tick : axis.ticks) {
        out.push_back(tick.label);
    }
    return out;
}

// Each case sets the data bounds and the tick budget. The check demands the exact range to within
// 1e-9, the exact labels, no more ticks than the budget, and ticks that stay inside the range and
// strictly increase.
TEST(ChartAxis, RangesAndTicksForEachKindOfData) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        AxisKind kind;
        double lo, hi;
        int max_ticks;
        double min, max;
        std::vector<std::string> labels;
    };
    // Worked losses: 0.3..2.5 spans 2.2, and 5 % of that, 0.11, pads it to 0.19..2.61. A single
    // 0.5 opens by a tenth, to 0.45..0.55. 0.01..1.0 is padded by 0.0495 above only, to 1.0495,
    // and held at 0 below. -1..1 gets 0.1 on both sides. Percent always covers 0..100 and
    // stretches past 100 to the data. Seconds are not padded.
    const Case cases[] = {
        {"a falling loss, 5 % to spare",
         AxisKind::Loss,
         0.3,
         2.5,
         6,
         0.19,
         2.61,
         {"0.5", "1.0", "1.5", "2.0", "2.5"}},
        {"few ticks where room is short", AxisKind::Loss, 0.3, 2.5, 3, 0.19, 2.61, {"1", "2"}},
        {"bounds given the wrong way round", AxisKind::Loss, 2.5, 0.3, 3, 0.19, 2.61, {"1", "2"}},
        {"one loss: opened by a tenth either way",
         AxisKind::Loss,
         0.5,
         0.5,
         5,
         0.45,
         0.55,
         {"0.46", "0.48", "0.50", "0.52", "0.54"}},
        {"flat at zero stays at zero",
         AxisKind::Loss,
         0.0,
         0.0,
         3,
         0.0,
         0.1,
         {"0.00", "0.05", "0.10"}},
        {"a loss near zero is not padded below it",
         AxisKind::Loss,
         0.01,
         1.0,
         3,
         0.0,
         1.0495,
         {"0.0", "0.5", "1.0"}},
        {"negative values keep their padding",
         AxisKind::Loss,
         -1.0,
         1.0,
         5,
         -1.1,
         1.1,
         {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        {"no finite data", AxisKind::Loss, nan, 1.0, 3, 0.0, 1.05, {"0.0", "0.5", "1.0"}},
        {"progress: 0 to 100 whatever the data",
         AxisKind::Percent,
         10,
         60,
         5,
         0,
         100,
         {"0%", "25%", "50%", "75%", "100%"}},
        {"progress beyond 100",
         AxisKind::Percent,
         0,
         150,
         4,
         0,
         150,
         {"0%", "50%", "100%", "150%"}},
        {"seconds on clock steps",
         AxisKind::Seconds,
         0,
         95,
         5,
         0,
         95,
         {"0:00", "0:30", "1:00", "1:30"}},
        {"hours", AxisKind::Seconds, 0, 5 * 3600, 4, 0, 5 * 3600, {"0:00", "2:00:00", "4:00:00"}},
        {"one instant: ten seconds wide",
         AxisKind::Seconds,
         0,
         0,
         3,
         0,
         10,
         {"0:00", "0:05", "0:10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::ChartAxis axis = app::make_axis(c.kind, c.lo, c.hi, c.max_ticks);
        EXPECT_NEAR(axis.min, c.min, 1e-9);
        EXPECT_NEAR(axis.max, c.max, 1e-9);
        EXPECT_EQ(labels(axis), c.labels);
        // The short-room case shows the budget at work: a budget of 3 moves the step from 0.5 to
        // 1, giving only "1" and "2".
        EXPECT_LE(axis.ticks.size(), static_cast<std::size_t>(c.max_ticks));
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
            EXPECT_GE(axis.ticks[i].value, axis.min - 1e-9);
            EXPECT_LE(axis.ticks[i].value, axis.max + 1e-9);
            if (i > 0) {
                EXPECT_GT(axis.ticks[i].value, axis.ticks[i - 1].value);
            }
        }
    }
}

// The rectangle runs from (10, 20) to (110, 220). x from 0 to 100 maps onto 10..110, and y from 0
// to 2 maps onto 220..20, so larger values are drawn higher. For example, (50, 1) lands at (60,
// 120).
TEST(ChartPlot, PlacesPointsInTheRectangleAndFindsTheOneUnderThePointer) {
    const app::ChartAxis x = app::make_axis(AxisKind::Percent, 0, 100, 5);
    app::ChartAxis y;
    y.min = 0.0;
    y.max = 2.0;
    const app::ChartPlot plot(x, y, {{10, 20}, {110, 220}});
    EXPECT_EQ(plot.place({0, 0}), (app::ScreenPoint{10, 220}));
    EXPECT_EQ(plot.place({100, 2}), (app::ScreenPoint{110, 20}));
    EXPECT_EQ(plot.place({50, 1}), (app::ScreenPoint{60, 120}));
    EXPECT_EQ(plot.place({150, -1}), (app::ScreenPoint{110, 220}));  // held at the edge

    // nearest takes a pixel radius of 6. (31, 72) is about 2.2 px from (30, 70). (35, 70) is
    // exactly 5 px from both points, and the lower index wins. (60, 120) lies more than 6 px from
    // every drawn point.
    const std::vector<ChartPoint> points{{10, 2.0}, {20, 1.5}, {30, 1.5}, {90, 0.5}};
    // (20, 1.5) is drawn at (30, 70), (30, 1.5) at (40, 70).
    EXPECT_EQ(plot.nearest(points, {31, 72}, 6), 1u);
    EXPECT_EQ(plot.nearest(points, {35, 70}, 6), 1u);  // halfway: the earlier one
    EXPECT_EQ(plot.nearest(points, {38, 69}, 6), 2u);
    EXPECT_EQ(plot.nearest(points, {60, 120}, 6), std::nullopt);  // no point near
    EXPECT_EQ(plot.nearest(points, {300, 70}, 6), std::nullopt);  // off the chart
    EXPECT_EQ(plot.nearest({}, {30, 70}, 6), std::nullopt);

    // An axis with no extent puts its values in the middle.
    app::ChartAxis flat;
    // min equals max on both axes, so every value is placed at the centre of the rectangle: (50,
    // 25) in a 100 × 50 box.
    flat.min = flat.max = 1.0;
    const app::ChartPlot level(flat, flat, {{0, 0}, {100, 50}});
    EXPECT_EQ(level.place({1, 1}), (app::ScreenPoint{50, 25}));
}

// A read carrying only the given progress and loss, its other optional fields left empty.
core::TrainingStatus read(std::optional<float> pct, float loss) {
    return {true, pct, std::nullopt, std::nullopt, loss, {}};
}

// A series with no reads still gets the 0–100 % axis, with no points and an empty last-value text.
TEST(LossChart, BuiltFromARunsReadsWithItsTexts) {
    const Instant t0 = Instant{} + 10h;
    app::RunSeries empty(t0);
    const app::LossChart none = app::make_loss_chart(empty, 5, 5);
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.last_value, "");
    EXPECT_EQ(labels(none.x), (std::vector<std::string>{"0%", "25%", "50%", "75%", "100%"}));

    app::RunSeries by_progress(t0);
    by_progress.add(t0, read(10, 2.2f));
    by_progress.add(t0 + 5s, read(42.6f, 0.5f));
    const app::LossChart chart = app::make_loss_chart(by_progress, 3, 4);
    EXPECT_EQ(chart.x_title, "Progress");
    EXPECT_EQ(chart.y_title, "Loss");
    EXPECT_EQ(chart.points.size(), 2u);
    EXPECT_EQ(labels(chart.x), (std::vector<std::string>{"0%", "50%", "100%"}));
    // The losses span 0.5..2.2, so 5 % of 1.7, 0.085, pads them to 0.415..2.285.
    EXPECT_NEAR(chart.y.min, 0.415, 1e-6);
    EXPECT_NEAR(chart.y.max, 2.285, 1e-6);
    // The loss is shown to four decimals and the progress to one.
    EXPECT_EQ(chart.last_value, "Last loss 0.5000 at 42.6%");
    EXPECT_EQ(app::describe_point(chart, chart.points[0]), "10%: loss 2.2000");

    app::RunSeries by_time(t0);
    by_time.add(t0 + 5s, read(std::nullopt, 2.0f));
    by_time.add(t0 + 65s, read(std::nullopt, 1.25f));
    const app::LossChart timed = app::make_loss_chart(by_time, 3, 4);
    EXPECT_EQ(timed.x_title, "Time since first seen");
    EXPECT_EQ(labels(timed.x), (std::vector<std::string>{"0:00", "0:30", "1:00"}));
    // The last read, 65 s after the series' start t0, is shown as 1:05.
    EXPECT_EQ(timed.last_value, "Last loss 1.2500 at 1:05");
}

}  // namespace
}  // namespace kv
