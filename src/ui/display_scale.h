#pragma once
// Sizes in points and in pixels. The window system reports a content scale
// per window (2 at 192 dpi, 1.5 for a Windows display at 150 %); the window,
// the text and every fixed width of the interface are given in points and
// drawn at that many pixels per point.

namespace kv::ui {

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// The smallest and largest scale the interface is drawn at; a report outside
// them is taken as the nearest.
inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 4.0f;

// One scale for both axes from the two the window system reports: the larger,
// so text is never drawn smaller than the system asks. A report that is not a
// positive number (no scale known) counts as 1.
float display_scale(float x_scale, float y_scale);

// Points to whole pixels, rounded to the nearest.
int to_pixels(int points, float scale);
Extent to_pixels(Extent points, float scale);
// Pixels back to whole points, rounded to the nearest.
Extent to_points(Extent pixels, float scale);

// Whether two scales draw the interface differently (a change smaller than
// a hundredth of a pixel per point is none).
bool same_scale(float a, float b);

// Whether a window of `actual` pixels must be resized to be `wanted`: the
// window system may round a scaled size down by a pixel.
bool needs_resize(Extent actual, Extent wanted);

}  // namespace kv::ui
