// Start-up asks the credential store nothing: the hub token is looked up
// once, when the Settings tab is first shown, before its body is drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gateway_app.h"
#include "support/temp_appdata.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

std::string settings_file(const std::string& tab) {
    return R"({"core_url": "http://127.0.0.1:7799", "site_url": "https://korvendale.ai",)"
           R"( "models_dir": "./models", "hf_token": "hf_old", "launch_mode": "local",)"
           R"( "selected_tab": ")" +
           tab + R"("})";
}

// The program's start with a store that counts its lookups and holds a token.
struct Start {
    int lookups = 0;

    app::AppServices services() {
        app::AppServices s;
        s.status_probe = [] { return probe::SystemStatus{}; };
        s.settings.take_token = [this](config::AppConfig& config) {
            ++lookups;
            config.hf_token = "hf_stored";
        };
        return s;
    }
};

std::vector<std::string> masked(const ui::FrameRecord& record) {
    return test::texts_of(record, ui::ItemKind::PasswordField);
}

TEST(StoredToken, IsLookedUpWhenTheSettingsTabIsFirstShown) {
    test::TempAppData appdata;
    appdata.write(settings_file("Status"));
    Start start;
    app::GatewayApp app(start.services());
    EXPECT_EQ(start.lookups, 0) << "the constructor asks the store nothing";
    EXPECT_EQ(app.config.hf_token, "hf_old") << "the file's token until then";

    test::UiHarness ui(app);
    ui.frame();
    ui.click("🤖 Models");
    EXPECT_EQ(start.lookups, 0);

    // The click's frame draws the tab with the stored token already there.
    const auto& shown = ui.click("⚙️ Settings");
    EXPECT_EQ(start.lookups, 1);
    EXPECT_EQ(masked(shown), std::vector<std::string>{"•••••••••"});
    EXPECT_EQ(app.config.hf_token, "hf_stored");

    ui.click("📊 Status");
    ui.click("⚙️ Settings");
    EXPECT_EQ(start.lookups, 1) << "once only";
}

TEST(StoredToken, AStartOnTheSettingsTabLooksItUpBeforeTheFirstFrameIsDrawn) {
    test::TempAppData appdata;
    appdata.write(settings_file("Settings"));
    Start start;
    app::GatewayApp app(start.services());
    test::UiHarness ui(app);
    EXPECT_EQ(masked(ui.frame()), std::vector<std::string>{"•••••••••"});
    EXPECT_EQ(start.lookups, 1);
}

}  // namespace
}  // namespace kv
