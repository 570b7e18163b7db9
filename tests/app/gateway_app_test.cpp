// The application object as it is built: every tab state takes its copies of
// the configuration in one place, and keeps them through a save.

#include "app/gateway_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kv {
namespace {

// A configuration whose every text differs from the defaults and from each
// other, so that a copy from the wrong member shows.
config::AppConfig distinct_config() {
    config::AppConfig config;
    config.core_url = "http://core.test:1";
    config.site_url = "https://site.test";
    config.models_dir = "/srv/models";
    config.hf_token = "hf_file";
    config.launch_mode = config::LaunchMode::Mixed;
    config.selected_tab = "Adapters";
    return config;
}

// Services that reach nothing: a save that succeeds without a file.
app::AppServices quiet_services() {
    app::AppServices services;
    services.status_probe = [] { return probe::SystemStatus{}; };
    services.settings.save = [](const config::AppConfig&) -> Result<void, ApiError> { return {}; };
    services.settings.take_token = [](config::AppConfig&) {};
    return services;
}

struct Copy {
    const char* member;
    std::function<std::string(const app::GatewayApp&)> read;
    std::string expected;
};

const Copy kCopies[] = {
    {"status_state.core_url", [](const auto& a) { return a.status_state.core_url; },
     "http://core.test:1"},
    {"models_state.core_url", [](const auto& a) { return a.models_state.core_url; },
     "http://core.test:1"},
    {"training_state.core_url", [](const auto& a) { return a.training_state.core_url; },
     "http://core.test:1"},
    {"adapters_state.core_url", [](const auto& a) { return a.adapters_state.core_url; },
     "http://core.test:1"},
    {"settings_state.core_url", [](const auto& a) { return a.settings_state.core_url; },
     "http://core.test:1"},
    {"settings_state.site_url", [](const auto& a) { return a.settings_state.site_url; },
     "https://site.test"},
    {"settings_state.models_dir", [](const auto& a) { return a.settings_state.models_dir; },
     "/srv/models"},
    {"settings_state.hf_token", [](const auto& a) { return a.settings_state.hf_token; }, "hf_file"},
    {"settings_state.launch_mode",
     [](const auto& a) { return std::string(config::stored_name(a.settings_state.launch_mode)); },
     "mixed"},
    {"tab", [](const auto& a) { return std::string(app::tab_info(a.tab).stored_name); },
     "Adapters"},
};

TEST(GatewayApp, EveryTabStateTakesItsCopiesOfTheConfigurationAndKeepsThemThroughASave) {
    app::GatewayApp app(distinct_config(), quiet_services());
    for (const Copy& copy : kCopies) {
        EXPECT_EQ(copy.read(app), copy.expected) << copy.member;
    }
    // The fixed starting values beside them.
    EXPECT_EQ(app.training_state.base_model, "TinyLlama-1.1B");
    EXPECT_EQ(app.adapters_state.scale, 1.0f);
    EXPECT_FALSE(app.settings_state.saved);
    EXPECT_FALSE(app.last_auto_refresh);

    // A save of other settings reaches `config`, not the states' copies.
    app.settings_state.core_url = "http://elsewhere:2";
    app.settings_state.site_url = "https://other.test";
    app.actions.save_settings(app.settings_state, app.config);
    ASSERT_TRUE(app.settings_state.saved);
    EXPECT_EQ(app.config.core_url, "http://elsewhere:2");
    for (const Copy& copy : kCopies) {
        if (std::string(copy.member).rfind("settings_state.", 0) != 0) {
            EXPECT_EQ(copy.read(app), copy.expected) << copy.member << " after the save";
        }
    }
}

TEST(GatewayApp, NoTokenGivesAnEmptyTokenBuffer) {
    config::AppConfig config = distinct_config();
    config.hf_token.reset();
    const app::GatewayApp app(config, quiet_services());
    EXPECT_EQ(app.settings_state.hf_token, "");
}

}  // namespace
}  // namespace kv
