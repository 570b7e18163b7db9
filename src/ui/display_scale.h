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

// A place on the screen and the window's frame around its inside, in pixels.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct ScreenRect {
    Point origin;
    Extent size;
};
struct FrameSize {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The room that the work area `area` leaves the window's inside, with the
// frame around it.
Extent room_inside(ScreenRect area, FrameSize frame);

// The window's size and smallest size in pixels: the sizes in points at
// `scale`, each cut down to `room` where it is larger (the size still in
// points, only fewer of them). A side of `room` of 0 or less sets no limit.
struct WindowSizes {
    Extent size;
    Extent minimum;
    friend bool operator==(const WindowSizes&, const WindowSizes&) = default;
};
WindowSizes window_sizes(Extent size, Extent minimum, float scale, Extent room);

// Where the inside of a window of `size` pixels with `frame` around it,
// placed at `inside`, is moved so that the whole window lies in `area`: as
// little as can be, to the area's left and top edges first where it is
// larger than the area.
Point keep_inside(Point inside, Extent size, FrameSize frame, ScreenRect area);

}  // namespace kv::ui
