#pragma once
// Where a chart's points go on the screen: its two axes mapped onto a
// rectangle in pixels (x to the right, larger values higher up), and which
// point lies under the pointer.

#include <cstddef>
#include <optional>
#include <vector>

#include "app/chart_axis.h"
#include "app/run_series.h"

namespace kv::app {

// Screen coordinates in pixels, y growing downwards as on the screen.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
    ScreenPoint min;  // top left
    ScreenPoint max;  // bottom right
};

class ChartPlot {
  public:
    ChartPlot(const ChartAxis& x, const ChartAxis& y, ScreenRect area);

    // Values beyond an axis are held at the rectangle's edge; an axis with
    // no extent puts everything in the middle.
    float screen_x(double value) const;
    float screen_y(double value) const;
    ScreenPoint place(const ChartPoint& point) const {
        return {screen_x(point.x), screen_y(point.y)};
    }

    // The point drawn nearest to `pointer`, if one is within `radius` pixels
    // of it (the earlier one on a tie); none while the pointer is outside
    // the rectangle grown by the radius.
    std::optional<std::size_t> nearest(const std::vector<ChartPoint>& points, ScreenPoint pointer,
                                       float radius) const;

  private:
    double x_min_;
    double x_max_;
    double y_min_;
    double y_max_;
    ScreenRect area_;
};

}  // namespace kv::app
