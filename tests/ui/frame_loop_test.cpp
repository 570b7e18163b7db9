#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/gateway_app.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand and a probe that counts its calls.
struct FakeWorld {
    Instant now{};
    int refreshes = 0;
    std::vector<Instant> refresh_starts;
    Clock::duration refresh_takes{};  // how far a refresh moves the clock

    app::AppServices services() {
        app::AppServices s;
        s.now = [this] { return now; };
        s.status_probe = [this] {
            ++refreshes;
            refresh_starts.push_back(now);
            now += refresh_takes;
            return probe::SystemStatus{};
        };
        return s;
    }
};

config::AppConfig config_with_tab(std::string tab) {
    config::AppConfig config;
    config.selected_tab = std::move(tab);
    return config;
}

TEST(FrameLoop, StoredTabChoosesTheStartTab) {
    const struct {
        const char* stored;
        app::Tab expected;
    } cases[] = {
        {"Training", app::Tab::Training}, {"Fine-tune", app::Tab::Status},
        {"settings", app::Tab::Status},   {"", app::Tab::Status},
        {"Cloud", app::Tab::Cloud},       {"Adapters", app::Tab::Adapters},
    };
    for (const auto& c : cases) {
        FakeWorld world;
        app::GatewayApp app(config_with_tab(c.stored), world.services());
        EXPECT_EQ(app.tab, c.expected) << c.stored;
        EXPECT_EQ(app.config.selected_tab, c.stored) << "kept as loaded";
    }
}

TEST(FrameLoop, CurrentTabButtonIsTheOnlyFilledOne) {
    FakeWorld world;
    app::GatewayApp app(config_with_tab("Datasets"), world.services());
    test::UiHarness ui(app);
    const auto lines = test::describe(ui.frame());
    ASSERT_GE(lines.size(), 9u);
    const std::vector<std::string> row(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(row,
              (std::vector<std::string>{"row{", "button 📊 Status", "button 🤖 Models",
                                        "button[60,60,80] 📚 Datasets", "button ⚙️ Fine-tune",
                                        "button 🔧 Adapters", "button ⚙️ Settings",
                                        "button ☁️ Cloud", "}row"}));
}

TEST(FrameLoop, TabClickSwitchesAndStoresTheNameInMemoryOnly) {
    FakeWorld world;
    app::GatewayApp app(config_with_tab("Status"), world.services());
    test::UiHarness ui(app);
    ui.click("⚙️ Fine-tune");
    EXPECT_EQ(app.tab, app::Tab::Training);
    EXPECT_EQ(app.config.selected_tab, "Training");
    EXPECT_EQ(test::drawn_line(ui.frame(), 4), "button[60,60,80] ⚙️ Fine-tune");
}

TEST(FrameLoop, StatusRefreshRunsOnEntryThenEveryFiveSeconds) {
    FakeWorld world;
    app::GatewayApp app(config_with_tab("Status"), world.services());
    test::UiHarness ui(app);

    ui.frame();
    EXPECT_EQ(world.refreshes, 1) << "first frame on the Status tab refreshes";
    world.now += 4900ms;
    ui.frame();
    EXPECT_EQ(world.refreshes, 1);
    world.now += 100ms;
    ui.frame();
    EXPECT_EQ(world.refreshes, 2) << "five whole seconds after the last one";

    // A click on the Status button itself makes the next frame refresh again.
    ui.click("📊 Status");
    EXPECT_EQ(world.refreshes, 2);
    ui.frame();
    EXPECT_EQ(world.refreshes, 3);
}

TEST(FrameLoop, NoAutomaticRefreshAwayFromStatus) {
    FakeWorld world;
    app::GatewayApp app(config_with_tab("Models"), world.services());
    test::UiHarness ui(app);
    for (int i = 0; i < 5; ++i) {
        world.now += 6s;
        ui.frame();
    }
    EXPECT_EQ(world.refreshes, 0);
    ui.click("📊 Status");
    EXPECT_EQ(world.refreshes, 0) << "the click frame draws the tab before any refresh";
    ui.frame();
    EXPECT_EQ(world.refreshes, 1) << "the next frame refreshes";
}

// One input is followed by a few settling frames (src/main.cpp). A slow
// refresh must not run again in them: it runs once, and the window then stays
// free at least as long as the refresh held it.
TEST(FrameLoop, ASlowRefreshRunsOncePerInputAndIsFollowedByAsLongAPause) {
    FakeWorld world;
    world.refresh_takes = 6s;
    app::GatewayApp app(config_with_tab("Status"), world.services());
    test::UiHarness ui(app);

    for (int frame = 0; frame < 3; ++frame) {  // the settling frames of one input
        ui.frame();
        world.now += 16ms;
    }
    EXPECT_EQ(world.refreshes, 1);

    world.now = Instant{} + 12s - 1ms;
    ui.frame();
    EXPECT_EQ(world.refreshes, 1) << "six seconds held, six seconds free";
    world.now = Instant{} + 12s;
    ui.frame();
    EXPECT_EQ(world.refreshes, 2);
}

// Refreshes that end within half the interval keep it exactly, counted from
// start to start.
TEST(FrameLoop, QuickRefreshesKeepTheFiveSecondRhythm) {
    for (const auto takes : {Clock::duration{0}, Clock::duration{500ms}, Clock::duration{2500ms}}) {
        SCOPED_TRACE(std::chrono::duration<double>(takes).count());
        FakeWorld world;
        world.refresh_takes = takes;
        app::GatewayApp app(config_with_tab("Status"), world.services());
        test::UiHarness ui(app);
        // A frame every 100 ms (the mouse kept moving) for twelve seconds.
        while (world.now < Instant{} + 12s) {
            ui.frame();
            world.now += 100ms;
        }
        EXPECT_EQ(world.refresh_starts,
                  (std::vector<Instant>{Instant{}, Instant{} + 5s, Instant{} + 10s}));
    }
}

}  // namespace
}  // namespace kv
