/*
 * Converts between points and pixels at a display scale, and sizes and places a window inside a
 * screen area. display_scale takes the larger of the two axis scales that are usable, or 1 when
 * neither is. window_sizes converts sizes to pixels and caps them by room_inside, the area less
 * the frame. keep_inside moves the outer frame rectangle into the area.
 */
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
    // Zero, negative and infinite scales become 0 so they lose to the other axis; the rest are
    // clamped to the allowed range.
    return std::clamp(scale, kMinScale, kMaxScale);
}

}  // namespace

float display_scale(float x_scale, float y_scale) {
    // Example: (NaN, 1.5) gives 1.5 and (0, -1) gives 1.0. The result is never zero or less, which
    // to_points relies on as a divisor.
    const float scale = std::max(usable(x_scale), usable(y_scale));
    return scale > 0.0f ? scale : 1.0f;
}

int to_pixels(int points, float scale) {
    // Halves round away from zero: 3 points at scale 1.5 is 4.5, which gives 5 pixels.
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
    // A one-pixel difference from rounding between points and pixels does not count as a resize.
    return std::abs(actual.width - wanted.width) > 1 || std::abs(actual.height - wanted.height) > 1;
}

Extent room_inside(ScreenRect area, FrameSize frame) {
    return {area.size.width - frame.left - frame.right,
            area.size.height - frame.top - frame.bottom};
}

WindowSizes window_sizes(Extent size, Extent minimum, float scale, Extent room) {
    const auto fit = [](int pixels, int limit) {
        // A room of zero or less means no limit on that axis.
        return limit > 0 ? std::min(pixels, limit) : pixels;
    };
    const auto fit_extent = [&](Extent points) {
        const Extent pixels = to_pixels(points, scale);
        return Extent{fit(pixels.width, room.width), fit(pixels.height, room.height)};
    };
    return {fit_extent(size), fit_extent(minimum)};
}

Point keep_inside(Point inside, Extent size, FrameSize frame, ScreenRect area) {
    // One axis: the window's outer start, its outer length, the area's.
    const auto place = [](int start, int length, int area_start, int area_length) {
        // Example: area 0 to 1920, window outer length 800 starting at 1500: min(1500, 1120) =
        // 1120. A window longer than the area goes to the area's start, so its left or top edge
        // stays visible.
        const int moved = std::min(start, area_start + area_length - length);
        return std::max(moved, area_start);
    };
    const int left = place(inside.x - frame.left, frame.left + size.width + frame.right,
                           area.origin.x, area.size.width);
    const int top = place(inside.y - frame.top, frame.top + size.height + frame.bottom,
                          area.origin.y, area.size.height);
    return {left + frame.left, top + frame.top};
}

}  // namespace kv::ui
