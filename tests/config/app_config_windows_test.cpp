// The configuration on Windows: APPDATA read as UTF-16 (a folder name outside
// the ANSI code page), the file written under it, the token kept in the
// Credential Manager and nowhere in the file.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "config/app_config.h"
#include "platform/credentials.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class AppConfigWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saving writes the program's one credential entry: only in a
        // throw-away Wine prefix or test session, never a user's own.
        if (std::getenv("KV_IN_TEST_SESSION") == nullptr) {
            GTEST_SKIP() << "run inside scripts/test-session.sh";
        }
        if (const wchar_t* old = _wgetenv(L"APPDATA")) {
            previous_ = old;
        }
        appdata_ = fs::temp_directory_path() /
                   (L"kv-config-\u65E5\u672C-\u00FC-" + std::to_wstring(std::random_device()()));
        fs::create_directories(appdata_);
        ASSERT_EQ(_wputenv_s(L"APPDATA", appdata_.c_str()), 0);
    }
    void TearDown() override {
        if (appdata_.empty()) {
            return;
        }
        _wputenv_s(L"APPDATA", previous_ ? previous_->c_str() : L"");
        std::error_code ignored;
        fs::remove_all(appdata_, ignored);
        (void)platform::delete_credential("korvendale-desktop", "hf_token");
    }

    fs::path appdata_;
    std::optional<std::wstring> previous_;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AppConfigWindows, SavesUnderAppDataAndKeepsTheTokenInTheCredentialManager) {
    const fs::path file = appdata_ / L"korvendale-desktop" / L"config.json";
    EXPECT_EQ(config::config_path(), file);

    config::AppConfig config;
    config.core_url = "http://127.0.0.1:8123";
    config.models_dir = "D:\\Modèles";
    config.hf_token = "hf_secret_ü";
    ASSERT_TRUE(config::AppConfig::save(config));

    const std::string text = read_file(file);
    EXPECT_NE(text.find("http://127.0.0.1:8123"), std::string::npos) << text;
    EXPECT_EQ(text.find("hf_secret"), std::string::npos) << text;
    EXPECT_EQ(platform::read_credential("korvendale-desktop", "hf_token"), "hf_secret_ü");
    EXPECT_EQ(config::AppConfig::load(), config);

    config.hf_token.reset();
    ASSERT_TRUE(config::AppConfig::save(config));
    EXPECT_EQ(platform::read_credential("korvendale-desktop", "hf_token"), std::nullopt);
    EXPECT_EQ(config::AppConfig::load(), config);
}

// Only a regular file is read or replaced, and one past the size limit is
// not read at all.
TEST_F(AppConfigWindows, OnlyARegularFileWithinTheLimitIsUsed) {
    const fs::path file = config::config_path();
    fs::create_directory(file);
    EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});
    const auto saved = config::AppConfig::save(config::AppConfig{});
    ASSERT_FALSE(saved);
    const std::u8string shown = file.u8string();
    EXPECT_EQ(saved.error().display(), "API error: Refused to use " +
                                           std::string(shown.begin(), shown.end()) +
                                           ": not a regular file");
    EXPECT_TRUE(fs::is_directory(file));
    fs::remove(file);

    const std::string text = R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                             R"( "launch_mode": "local", "selected_tab": "Models"})";
    std::ofstream(file, std::ios::binary)
        << text << std::string(config::kMaxConfigFileBytes - text.size(), ' ');
    EXPECT_EQ(config::AppConfig::load().selected_tab, "Models");
    std::ofstream(file, std::ios::binary | std::ios::app) << ' ';
    EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});
}

}  // namespace
}  // namespace kv
