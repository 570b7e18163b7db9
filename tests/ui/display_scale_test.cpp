#include "ui/display_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/gateway_app.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

using ui::Extent;

TEST(DisplayScale, OneScaleFromTheReportedPair) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x, y, expected;
    } cases[] = {
        {1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f},   {1.25f, 1.25f, 1.25f},
        {1.5f, 1.0f, 1.5f}, {1.0f, 1.75f, 1.75f},  // the larger of the two
        {0.0f, 0.0f, 1.0f}, {-2.0f, -2.0f, 1.0f},  // no scale known
        {nan, nan, 1.0f},   {inf, inf, 1.0f},     {nan, 2.0f, 2.0f},
        {0.1f, 0.1f, 0.5f}, {9.0f, 9.0f, 4.0f},  // beyond what is drawn
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::display_scale(c.x, c.y), c.expected) << c.x << " " << c.y;
    }
}

TEST(DisplayScale, WindowSizesInPixels) {
    const struct {
        float scale;
        Extent window, minimum;
    } cases[] = {
        {1.0f, {1200, 800}, {800, 600}},     {2.0f, {2400, 1600}, {1600, 1200}},
        {1.25f, {1500, 1000}, {1000, 750}},  {1.5f, {1800, 1200}, {1200, 900}},
        {1.75f, {2100, 1400}, {1400, 1050}}, {1.1f, {1320, 880}, {880, 660}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::to_pixels(Extent{1200, 800}, c.scale), c.window) << c.scale;
        EXPECT_EQ(ui::to_pixels(Extent{800, 600}, c.scale), c.minimum) << c.scale;
        EXPECT_EQ(ui::to_points(c.window, c.scale), (Extent{1200, 800})) << c.scale;
    }
    // A window resized by hand to an odd size keeps it, within a pixel.
    EXPECT_EQ(ui::to_points(Extent{1501, 999}, 1.5f), (Extent{1001, 666}));
}

TEST(DisplayScale, ResizeOnlyWhenTheWindowSystemMissedByMoreThanAPixel) {
    EXPECT_FALSE(ui::needs_resize({2400, 1600}, {2400, 1600}));
    EXPECT_FALSE(ui::needs_resize({1319, 879}, {1320, 880}));  // rounded down
    EXPECT_TRUE(ui::needs_resize({1200, 800}, {2400, 1600}));  // not scaled at all
    EXPECT_TRUE(ui::needs_resize({2400, 1598}, {2400, 1600}));
    EXPECT_TRUE(ui::same_scale(1.0f, 1.004f));
    EXPECT_FALSE(ui::same_scale(1.0f, 1.25f));
}

// The window's sizes at the scale, cut to the room the monitor's work area
// leaves; a room of 0 (no monitor known) cuts nothing.
TEST(DisplayScale, WindowSizesFitTheWorkArea) {
    const Extent size{1200, 800};
    const Extent minimum{800, 600};
    const struct {
        float scale;
        Extent room;
        ui::WindowSizes expected;
    } cases[] = {
        {1.0f, {2560, 1400}, {{1200, 800}, {800, 600}}},
        {2.0f, {2560, 1400}, {{2400, 1400}, {1600, 1200}}},
        {2.0f, {1920, 1050}, {{1920, 1050}, {1600, 1050}}},
        {1.0f, {1024, 540}, {{1024, 540}, {800, 540}}},  // smaller than the minimum
        {1.0f, {700, 500}, {{700, 500}, {700, 500}}},
        {2.0f, {0, 0}, {{2400, 1600}, {1600, 1200}}},
        {1.5f, {-4, 1000}, {{1800, 1000}, {1200, 900}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::window_sizes(size, minimum, c.scale, c.room), c.expected)
            << c.scale << " " << c.room.width << "x" << c.room.height;
    }
    // The room inside a frame: a task bar of 40 below, a title bar of 30.
    EXPECT_EQ(ui::room_inside({{0, 0}, {2560, 1400}}, {4, 30, 4, 4}), (Extent{2552, 1366}));
}

TEST(DisplayScale, AWindowIsMovedIntoTheWorkAreaAsLittleAsCanBe) {
    const ui::ScreenRect area{{0, 0}, {1920, 1040}};
    const ui::FrameSize frame{8, 31, 8, 8};
    const struct {
        ui::Point inside;
        Extent size;
        ui::ScreenRect area;
        ui::Point expected;
    } cases[] = {
        {{100, 100}, {1200, 800}, area, {100, 100}},  // already inside
        {{900, 400}, {1200, 800}, area, {712, 232}},  // past the right and bottom edges
        {{-50, -20}, {1200, 800}, area, {8, 31}},     // past the left and top edges
        {{0, 0}, {2400, 1600}, area, {8, 31}},        // larger: the left and top edges
        {{2000, 100}, {1200, 800}, {{1920, 0}, {1280, 1000}}, {1992, 100}},  // a second monitor
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::keep_inside(c.inside, c.size, frame, c.area), c.expected)
            << c.inside.x << "," << c.inside.y;
    }
}

// Every tab of the whole window at scale 1 and 2: the same widgets, each at
// twice the place and size (within a pixel for rounding), the fixed widths
// of fields and sliders included.
struct Frames {
    std::vector<std::vector<std::string>> lines;
    std::vector<std::vector<ui::Rect>> rects;
};

app::AppServices still_services() {
    app::AppServices services;
    services.now = [] { return Instant{}; };
    services.status_probe = [] { return probe::SystemStatus{}; };
    return services;
}

Frames every_tab(test::UiHarness& ui) {
    Frames frames;
    for (const app::TabInfo& info : app::kTabs) {
        ui.click(info.label);
        ui.frame();
        const ui::FrameRecord& record = ui.frame();
        frames.lines.push_back(test::describe(record));
        std::vector<ui::Rect> rects;
        for (const auto& item : record.items) {
            rects.push_back(item.rect);
        }
        frames.rects.push_back(rects);
    }
    return frames;
}

void expect_scaled(const Frames& one, const Frames& other, float factor) {
    ASSERT_EQ(one.lines, other.lines);
    for (std::size_t tab = 0; tab < one.rects.size(); ++tab) {
        for (std::size_t i = 0; i < one.rects[tab].size(); ++i) {
            const ui::Rect& a = one.rects[tab][i];
            const ui::Rect& b = other.rects[tab][i];
            const auto near = [factor](float small, float large) {
                return std::fabs(small * factor - large) <= 1.0f;
            };
            EXPECT_TRUE(near(a.x0, b.x0) && near(a.y0, b.y0) && near(a.x1, b.x1) &&
                        near(a.y1, b.y1))
                << app::kTabs[tab].label << ": " << one.lines[tab][i] << " at " << a.x0 << ","
                << a.y0 << " " << a.x1 << "," << a.y1 << " is at " << b.x0 << "," << b.y0 << " "
                << b.x1 << "," << b.y1;
        }
    }
}

TEST(DisplayScale, EveryTabIsDrawnAtTwiceItsSizeAtScaleTwo) {
    app::GatewayApp app_one(config::AppConfig{}, still_services());
    test::UiHarness one(app_one);
    app::GatewayApp app_two(config::AppConfig{}, still_services());
    test::UiHarness two(app_two, 2.0f);
    const Frames at_one = every_tab(one);
    const Frames at_two = every_tab(two);
    expect_scaled(at_one, at_two, 2.0f);

    // A field of 360 points is 720 pixels wide.
    const auto settings = static_cast<std::size_t>(app::Tab::Settings);
    const auto& lines = at_two.lines[settings];
    const auto field = std::find(lines.begin(), lines.end(), "field http://127.0.0.1:7799");
    ASSERT_NE(field, lines.end());
    const ui::Rect rect = at_two.rects[settings][field - lines.begin()];
    EXPECT_EQ(rect.x1 - rect.x0, 720.0f);
}

TEST(DisplayScale, AChangeOfScaleRedrawsAtTheNewScaleWithoutCompounding) {
    app::GatewayApp app(config::AppConfig{}, still_services());
    test::UiHarness ui(app);
    const Frames before = every_tab(ui);
    ui.set_scale(2.0f);
    expect_scaled(before, every_tab(ui), 2.0f);
    ui.set_scale(2.0f);
    expect_scaled(before, every_tab(ui), 2.0f);
    ui.set_scale(1.0f);
    expect_scaled(before, every_tab(ui), 1.0f);
}

}  // namespace
}  // namespace kv
