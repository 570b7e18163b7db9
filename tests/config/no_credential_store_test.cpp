// The configuration with no credential store to reach: the process forgets
// its session bus before libsecret first looks for one.
#include <gtest/gtest.h>

#include "config/app_config.h"
#include "platform/credentials.h"
#include "support/temp_appdata.h"

namespace kv {
namespace {

// Names the missing store, where the system's own text would only say that
// a socket is missing.
const std::string kNoStore =
    "no credential store can be reached: there is no D-Bus session bus, so no Secret Service "
    "(such as gnome-keyring) can keep the token";

class NoCredentialStore : public ::testing::Test {
  protected:
    test::TempAppData appdata;
    const test::ScopedEnv no_bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    const test::ScopedEnv no_display{"DISPLAY", std::nullopt};
    // No "bus" socket in the runtime folder either.
    const test::ScopedEnv runtime{"XDG_RUNTIME_DIR", appdata.root().string()};
};

TEST_F(NoCredentialStore, ReadsNothingAndRemovingSucceeds) {
    EXPECT_EQ(platform::read_credential("korvendale-desktop", "hf_token"), std::nullopt);
    EXPECT_TRUE(platform::delete_credential("korvendale-desktop", "hf_token"));
    const auto written = platform::write_credential("korvendale-desktop", "hf_token", "t");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().text, kNoStore);
}

TEST_F(NoCredentialStore, SaveWithoutTokenSucceeds) {
    config::AppConfig config;
    config.selected_tab = "Settings";
    ASSERT_TRUE(config::AppConfig::save(config));
    EXPECT_EQ(appdata.read(), test::kDefaultSettingsFile);
}

TEST_F(NoCredentialStore, SaveWithTokenFailsAndNeverPutsItInTheFile) {
    appdata.write("previous");
    config::AppConfig config;
    config.hf_token = "hf_must_not_leak";
    const auto saved = config::AppConfig::save(config);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(), "API error: " + kNoStore);
    EXPECT_EQ(appdata.read(), "previous");
}

TEST_F(NoCredentialStore, TokenInTheFileIsLoaded) {
    appdata.write(R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                  R"( "launch_mode": "local", "selected_tab": "Status", "hf_token": "in_file"})");
    EXPECT_EQ(config::AppConfig::load().hf_token, "in_file");
}

}  // namespace
}  // namespace kv
