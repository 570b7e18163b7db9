// The hub token stays in the credential store: after a save through the
// Settings tab it is found in no file of the configuration folder and in
// nothing written to standard output (the log) or standard error, and the
// real program, started with the token stored, writes it nowhere either.
// Runs inside scripts/test-session.sh: real keyring, real window.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/gateway_app.h"
#include "platform/credentials.h"
#include "support/program_window.h"
#include "support/temp_appdata.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kService = "korvendale-desktop";
const std::string kAccount = "hf_token";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file under `root` that holds `needle`.
std::vector<std::string> files_holding(const fs::path& root, const std::string& needle) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && read_file(entry.path()).find(needle) != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

class TokenLeak : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("KV_IN_TEST_SESSION") == nullptr)
            GTEST_SKIP() << "run inside scripts/test-session.sh (private keyring and display)";
        appdata_.emplace();
        ASSERT_TRUE(platform::delete_credential(kService, kAccount));
        // A token that cannot occur by chance in any output.
        std::random_device random;
        token_ = "hf_LeakProbe" + std::to_string(random()) + std::to_string(random());
    }
    void TearDown() override {
        if (!appdata_)
            return;
        (void)platform::delete_credential(kService, kAccount);
        appdata_.reset();
    }

    std::optional<test::TempAppData> appdata_;
    std::string token_;
};

TEST_F(TokenLeak, TheTokenIsWrittenNowhereButTheCredentialStore) {
    // 1. Save through the Settings tab: type the token, press Save.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        app::GatewayApp app;
        test::UiHarness ui(app);
        ui.frame();
        ui.click("⚙️ Settings");
        ui.type_into("hf_token", token_);
        ui.click("💾 Save Settings");
        ui.frame();
        EXPECT_TRUE(app.settings_state.saved) << app.settings_state.message.value_or("");
    }
    const std::string saved_out = testing::internal::GetCapturedStdout();
    const std::string saved_err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(platform::read_credential(kService, kAccount), token_)
        << "the save did not store the token, so this test would prove nothing";
    const fs::path config = appdata_->root() / "korvendale-desktop" / "config.json";
    ASSERT_TRUE(fs::exists(config));
    EXPECT_NE(read_file(config).find("\"hf_token\": null"), std::string::npos);
    EXPECT_EQ(files_holding(appdata_->root(), token_), std::vector<std::string>{});
    EXPECT_EQ(saved_out.find(token_), std::string::npos) << saved_out;
    EXPECT_EQ(saved_err.find(token_), std::string::npos) << saved_err;

    // 2. The real program, started with the token stored: it loads it into the
    // Settings tab (the tab saved last) and runs until its window is closed.
    const fs::path out_file = appdata_->root() / "program.out";
    test::ProgramWindow program(out_file, appdata_->root() / "program.err");
    ASSERT_TRUE(program.started());
    // The window appears once the configuration (and the token) is loaded.
    ASSERT_FALSE(program.wait_for_window().empty()) << program.error_output();
    // A few frames of the Settings tab with the token in its masked field.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program.close()) << program.error_output();

    EXPECT_EQ(read_file(out_file).find(token_), std::string::npos) << read_file(out_file);
    const std::string err = program.error_output();
    EXPECT_EQ(err.find(token_), std::string::npos) << err;
    EXPECT_EQ(files_holding(appdata_->root(), token_), std::vector<std::string>{});
    EXPECT_EQ(platform::read_credential(kService, kAccount), token_);
}

}  // namespace
}  // namespace kv
