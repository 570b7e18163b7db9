// "Follow run" in the real window: the program starts on the Fine-tune tab
// against the simulator (short epochs), the box is ticked and a run started
// with the pointer, and with no further input the window reads the run every
// five seconds on its own until it has finished, when a stand-in
// notification service on a private session bus is told. The screenshot
// stays in the build folder for a person to look at.
// Runs inside scripts/test-session.sh: a real display.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/gateway_app.h"
#include "core_simulator.h"
#include "support/notification_server.h"
#include "support/program_window.h"
#include "support/temp_appdata.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The status reads the simulator answered, with the time of each.
class StatusReads {
  public:
    void add(const std::string& line) {
        if (line.starts_with("GET /api/training/status")) {
            std::lock_guard lock(mutex_);
            at_.push_back(std::chrono::steady_clock::now());
        }
    }
    std::vector<std::chrono::steady_clock::time_point> times() const {
        std::lock_guard lock(mutex_);
        return at_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> at_;
};

// Where the program draws a widget at scale 1: the same frames in the
// headless harness, with the program's fonts, in a window of the same size.
ui::Rect widget_rect(const config::AppConfig& config, const std::string& text) {
    app::AppServices services;
    services.status_probe = [] { return probe::SystemStatus{}; };
    app::GatewayApp app(config, std::move(services));
    test::UiHarness ui(app);
    ui.use_program_fonts();
    for (int i = 0; i < 3; ++i) {
        ui.frame();
    }
    for (const auto& item : ui.last().items) {
        if (item.text == text) {
            return item.rect;
        }
    }
    ADD_FAILURE() << "no \"" << text << "\" is drawn";
    return {};
}

TEST(FollowRunWindow, TheWindowReadsAFollowedRunOnItsOwnAndTellsItsEnd) {
    if (std::getenv("KV_IN_TEST_SESSION") == nullptr) {
        GTEST_SKIP() << "run inside scripts/test-session.sh (a display)";
    }
    const char* build_dir = std::getenv("KV_BUILD_DIR");
    ASSERT_NE(build_dir, nullptr);

    // GLib's test bus takes DISPLAY out of the environment as it starts;
    // the program needs it back.
    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    test::PrivateSessionBus bus;
    ::setenv("DISPLAY", display.c_str(), 1);
    test::NotificationServer notices(bus.address(), test::NotificationServer::Answer::Id);
    ASSERT_TRUE(notices.ready());

    StatusReads reads;
    sim::SimulatorOptions options;
    options.epoch_length = 1500ms;  // three epochs: 4.5 s
    options.log = [&reads](const std::string& line) { reads.add(line); };
    sim::CoreSimulator core(options);
    const auto port = core.start("127.0.0.1", 0);
    ASSERT_TRUE(port);

    test::TempAppData appdata;
    config::AppConfig config;
    config.core_url = "http://127.0.0.1:" + std::to_string(*port);
    config.selected_tab = "Training";
    appdata.write(R"({"core_url": ")" + config.core_url +
                  R"(", "site_url": "https://korvendale.ai", "models_dir": "./models",)"
                  R"( "hf_token": null, "launch_mode": "local", "selected_tab": "Training",)"
                  R"( "dark_theme": true})");
    const ui::Rect follow = widget_rect(config, "Follow run");
    const ui::Rect start = widget_rect(config, "▶ Start Training");

    test::ProgramWindow program({}, appdata.root() / "program.err");
    ASSERT_TRUE(program.started());
    const std::string window = program.wait_for_window();
    ASSERT_FALSE(window.empty()) << program.error_output();
    ASSERT_TRUE(program.wait_until_idle()) << "the program never waited for input";
    const auto click = [&window](const ui::Rect& rect) {
        const int x = static_cast<int>((rect.x0 + rect.x1) / 2);
        const int y = static_cast<int>((rect.y0 + rect.y1) / 2);
        return std::system(("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                            std::to_string(y) + " click 1")
                               .c_str());
    };

    // Ticked: the status is read at once, though no run was ever started.
    ASSERT_EQ(click(follow), 0);
    for (int i = 0; i < 50 && reads.times().empty(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(reads.times().size(), 1u) << "the click on \"Follow run\" missed or read twice";
    ASSERT_EQ(click(start), 0);
    // The pointer leaves the window: from here on, no input at all.
    std::system("xdotool mousemove 0 0");

    // The run ends within 4.5 s of its start; it is read at its start and
    // five seconds later, and the desktop is told.
    EXPECT_TRUE(notices.wait_for_calls(1)) << "no notice of the run's end";
    std::this_thread::sleep_for(1s);
    const auto shot = std::string(build_dir) + "/follow-run-window.png";
    EXPECT_EQ(std::system(("import -window root " + shot).c_str()), 0);

    const auto calls = notices.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].summary, "Training finished");
    EXPECT_TRUE(calls[0].body.starts_with("Last loss: ")) << calls[0].body;
    const auto times = reads.times();
    ASSERT_GE(times.size(), 3u) << "the window read the run on its own";
    for (std::size_t i = 2; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 4900ms) << "read " << i << " came too soon";
    }

    EXPECT_TRUE(program.close()) << program.error_output();
}

}  // namespace
}  // namespace kv
