// The end of a followed run told to the desktop: a stand-in notification
// service on a private session bus receives one notice per end, saying how
// the run ended and its last loss.

#include <gtest/gtest.h>

#include "run_monitor_fixtures.h"
#include "support/notification_server.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

TEST(RunMonitor, AFollowedRunThatEndsIsToldToTheDesktop) {
    test::PrivateSessionBus bus;
    test::NotificationServer server(bus.address(), test::NotificationServer::Answer::Id);
    ASSERT_TRUE(server.ready());
    const struct {
        std::optional<double> stop_at;
        const char* state_line;
        const char* title;
    } cases[] = {
        {std::nullopt, "heading Run: finished", "Training finished"},
        {40.0, "heading Run: stopped", "Training stopped"},
    };
    std::size_t told = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        test::SimCore core(3s, c.stop_at);
        test::TestClock clock;
        app::AppServices services = test::services_on(clock);
        services.notify = app::desktop_notifications();  // the desktop's, on the private bus
        app::GatewayApp app(test::on_fine_tune(core.url()), std::move(services));
        test::UiHarness ui(app);
        ui.click("Follow run");
        ui.click("▶ Start Training");
        for (int read = 0; read < 6; ++read) {  // the run takes 9 s; reads go on after its end
            ui.frame();
            core.advance(2s);
            clock.now += 5s;
        }
        const auto& ended = ui.frame();
        EXPECT_EQ(test::drawn_line(test::section(ended), 0), c.state_line);
        const core::TrainingStatus last = core.read();
        ASSERT_TRUE(last.loss);

        ASSERT_TRUE(server.wait_for_calls(++told));
        const auto calls = server.calls();
        EXPECT_EQ(calls.size(), told) << "one notice for one end";
        EXPECT_EQ(calls.back().summary, c.title);
        EXPECT_EQ(calls.back().body, "Last loss: " + app::loss_text(*last.loss));
        EXPECT_TRUE(test::has_line(ended, "label Loss: " + app::loss_text(*last.loss)));
    }
}

}  // namespace
}  // namespace kv
