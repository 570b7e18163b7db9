/*
 * Checks what the Status tab draws through the headless harness, using a fixture whose services
 * give a clock the test sets and a status probe that counts its calls. Each test builds a
 * StatusTab and seeds its StatusState through show with a SystemStatus and a last-refresh time. It
 * then compares the harness's described frame, item by item, with the expected widget list. The
 * cases cover the state before any refresh, GPU rows with all, some or none of the memory figures,
 * bar text and fill for odd values, rounding of the seconds since the refresh, and a Refresh click
 * that updates the state before the rest of the frame is drawn.
 */
#include "ui/tabs/status_tab.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/ui_harness.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using probe::SystemStatus;
using Lines = std::vector<std::string>;

// A detected GPU with every figure. Going by the bars in FullLayout, the numbers are VRAM total
// then used, then RAM total then used. So 1234 of 8192 MB shows 15%, and 12288 of 32768 MB is
// 37.5%, which shows as 38%.
const SystemStatus kNvidia{
    "NVIDIA GeForce RTX 3070", "NVIDIA", true, 8192.0, 1234.0, 32768.0, 12288.0};
// Not detected and with no VRAM figures, so the tab prints None detected and draws no VRAM bar.
// RAM is 4096 of 16384 MB, which gives 25%.
const SystemStatus kNoGpu{"No GPU", "Unknown", false, std::nullopt, std::nullopt, 16384.0, 4096.0};

// The Status tab alone, with a clock the test sets and a refresh that stores
// `next` and counts its calls.
struct StatusTab {
    // Only the test moves this clock; the probe never does. The age shown therefore depends only
    // on this value and state.last_refresh.
    Instant now = Instant{} + 100s;
    // Starts with no status and no refresh time, which is the state BeforeTheFirstRefresh draws.
    // The URL is the one printed on the Core line.
    app::StatusState state{std::nullopt, "http://127.0.0.1:7799", std::nullopt};
    SystemStatus next = kNvidia;
    int refreshes = 0;
    // Built during member initialisation, after now and next. The lambdas capture this and read
    // those fields only when called, so later changes by a test are seen.
    app::Actions actions{services()};
    // Each frame draws only the Status tab with this fixture's state and actions.
    test::UiHarness ui{[this] { ui::draw_status_tab(state, actions); }};

    app::AppServices services() {
        app::AppServices s;
        s.now = [this] { return now; };
        // Each probe call counts as one refresh and returns whatever next holds at that moment.
        s.status_probe = [this] {
            ++refreshes;
            return next;
        };
        return s;
    }

    // Sets the state as if a refresh had happened ago earlier, without calling the probe, so
    // refreshes stays 0.
    void show(const SystemStatus& status, std::chrono::milliseconds ago = 1s) {
        state.status = status;
        state.last_refresh = now - ago;
    }
};

// With no status yet, the tab draws only the heading, the button and a prompt: no age line and no
// GPU or RAM rows.
TEST(StatusTab, BeforeTheFirstRefresh) {
    StatusTab tab;
    EXPECT_EQ(test::describe(tab.ui.frame()),
              (Lines{"heading 📊 System Status", "separator", "button 🔄 Refresh",
                     "label Press Refresh to check status"}));
}

TEST(StatusTab, FullLayout) {
    StatusTab tab;
    tab.show(kNvidia);
    EXPECT_EQ(test::describe(tab.ui.frame()), (Lines{
                                                  "heading 📊 System Status",
                                                  "separator",
                                                  "button 🔄 Refresh",
                                                  "label Last refresh: 1s ago",
                                                  "separator",
                                                  "label GPU: NVIDIA GeForce RTX 3070",
                                                  "label   Vendor: NVIDIA",
                                                  "label GPU VRAM:",
                                                  "bar 1234 / 8192 MB (15%)",
                                                  "label System RAM:",
                                                  "bar 12288 / 32768 MB (38%)",
                                                  "separator",
                                                  "label No model loaded",
                                                  "label Core: http://127.0.0.1:7799",
                                              }));
}

// Items 5 to 8 are the GPU line, the VRAM line, the RAM label and the RAM bar. The ASSERT keeps
// the slice inside the list.
TEST(StatusTab, NoGpu) {
    StatusTab tab;
    tab.show(kNoGpu);
    const Lines lines = test::describe(tab.ui.frame());
    ASSERT_GE(lines.size(), 9u);
    const Lines middle(lines.begin() + 5, lines.begin() + 9);
    EXPECT_EQ(middle, (Lines{"label GPU: None detected", "label GPU VRAM: No Unknown",
                             "label System RAM:", "bar 4096 / 16384 MB (25%)"}));
}

// A detected GPU that lacks the VRAM total draws a single No <vendor> line at item 7 instead of a
// bar. This holds even when the used figure is known, as the second half shows.
TEST(StatusTab, DetectedGpuWithoutFiguresNamesItsVendor) {
    StatusTab tab;
    tab.show({"Intel GPU", "Intel", true, std::nullopt, std::nullopt, 8192.0, 4096.0});
    const Lines lines = test::describe(tab.ui.frame());
    EXPECT_EQ(test::drawn_line(lines, 7), "label GPU VRAM: No Intel");
    SystemStatus used_only = kNvidia;
    used_only.vram_total_mb.reset();
    tab.show(used_only);
    EXPECT_EQ(test::drawn_line(tab.ui.frame(), 7), "label GPU VRAM: No NVIDIA");
}

// A GPU whose memory in use the system does not count: the total alone, no
// bar with a made-up 0.
TEST(StatusTab, UnknownUsedMemoryShowsTheTotalAlone) {
    StatusTab tab;
    SystemStatus total_only = kNvidia;
    total_only.vram_used_mb.reset();
    // 12281.6 is printed rounded to 12282, and with no used figure there is no bar and no
    // percentage.
    total_only.vram_total_mb = 12281.6;
    tab.show(total_only);
    const Lines lines = test::describe(tab.ui.frame());
    ASSERT_GE(lines.size(), 10u);
    const Lines middle(lines.begin() + 7, lines.begin() + 10);
    EXPECT_EQ(middle, (Lines{"label GPU VRAM: 12282 MB (used: unknown)",
                             "label System RAM:", "bar 12288 / 32768 MB (38%)"}));
}

// Each case sets the same used and total on both VRAM and RAM, so both bars must show the same
// text and fill. The text keeps the raw ratio, while the fill is clamped to 0..1; a total of 0
// gives 0% and an empty bar. Both numbers round half to even: 2.5 / 7.5 prints as 2 / 8, but the
// fill stays the exact 1/3.
TEST(StatusTab, MemoryBars) {
    const struct {
        double used, total;
        const char* text;
        double fill;
    } cases[] = {
        {12000, 8000, "12000 / 8000 MB (150%)", 1.0},  // full bar, percentage unclamped
        {500, 0, "500 / 0 MB (0%)", 0.0},              // no total: empty bar
        {0, 0, "0 / 0 MB (0%)", 0.0},
        {2048, 8192, "2048 / 8192 MB (25%)", 0.25},
        {1, 8, "1 / 8 MB (12%)", 0.125},          // 12.5 rounds to even
        {2.5, 7.5, "2 / 8 MB (33%)", 1.0 / 3.0},  // halves go to the even neighbour
        {-5, 10, "-5 / 10 MB (-50%)", 0.0},
    };
    for (const auto& c : cases) {
        StatusTab tab;
        SystemStatus status = kNvidia;
        status.vram_used_mb = c.used;
        status.vram_total_mb = c.total;
        status.ram_used_mb = c.used;
        status.ram_total_mb = c.total;
        tab.show(status);
        const auto& frame = tab.ui.frame();
        const Lines bars = test::texts_of(frame, ui::ItemKind::ProgressBar);
        EXPECT_EQ(bars, (Lines{c.text, c.text}));
        for (const auto& item : frame.items) {
            if (item.kind == ui::ItemKind::ProgressBar) {
                // The item value is compared at float precision, so a fill such as 1/3 matches
                // without exact double equality.
                EXPECT_FLOAT_EQ(static_cast<float>(item.value), static_cast<float>(c.fill))
                    << c.text;
            }
        }
    }
}

// The age is rounded to whole seconds, half to even. So 2500 ms gives 2 and 3500 ms gives 4, while
// 2600 ms gives 3 and 400 ms gives 0.
TEST(StatusTab, SecondsSinceTheLastRefresh) {
    const struct {
        std::chrono::milliseconds ago;
        const char* line;
    } cases[] = {
        {0ms, "label Last refresh: 0s ago"},    {400ms, "label Last refresh: 0s ago"},
        {2600ms, "label Last refresh: 3s ago"}, {2500ms, "label Last refresh: 2s ago"},
        {3500ms, "label Last refresh: 4s ago"}, {125s, "label Last refresh: 125s ago"},
    };
    for (const auto& c : cases) {
        StatusTab tab;
        tab.show(kNvidia, c.ago);
        EXPECT_EQ(test::drawn_line(tab.ui.frame(), 3), c.line);
    }
}

TEST(StatusTab, RefreshButtonRefreshesBeforeTheRestIsDrawn) {
    StatusTab tab;
    tab.next = kNoGpu;
    // The click's own frame already shows the new status and a 0s age. The probe therefore runs
    // and stores its result before the rows below the button are drawn.
    const Lines lines = test::describe(tab.ui.click("🔄 Refresh"));
    EXPECT_EQ(tab.refreshes, 1);
    EXPECT_EQ(tab.state.status, kNoGpu);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "label Last refresh: 0s ago");
    EXPECT_EQ(lines[5], "label GPU: None detected");

    // Moving the clock changes only the age shown. Drawing again does not call the probe.
    tab.now += 7s;
    EXPECT_EQ(test::drawn_line(tab.ui.frame(), 3), "label Last refresh: 7s ago");
    EXPECT_EQ(tab.refreshes, 1) << "the tab itself refreshes only on a click";
}

}  // namespace
}  // namespace kv
