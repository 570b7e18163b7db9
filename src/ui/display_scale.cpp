#include "ui/display_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::ui {
namespace {

float usable(float scale) {
    if (!(scale > 0.0f) || !std::isfinite(scale)) {  // also NaN
        return 0.0f;
    }
    return std::clamp(scale, kMinScale, kMaxScale);
}

}  // namespace

float display_scale(float x_scale, float y_scale) {
    const float scale = std::max(usable(x_scale), usable(y_scale));
    return scale > 0.0f ? scale : 1.0f;
}

int to_pixels(int points, float scale) {
    return static_cast<int>(std::lround(static_cast<double>(points) * scale));
}

Extent to_pixels(Extent points, float scale) {
    return {to_pixels(points.width, scale), to_pixels(points.height, scale)};
}

Extent to_points(Extent pixels, float scale) {
    return {static_cast<int>(std::lround(pixels.width / static_cast<double>(scale))),
            static_cast<int>(std::lround(pixels.height / static_cast<double>(scale)))};
}

bool same_scale(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

bool needs_resize(Extent actual, Extent wanted) {
    return std::abs(actual.width - wanted.width) > 1 || std::abs(actual.height - wanted.height) > 1;
}

}  // namespace kv::ui
