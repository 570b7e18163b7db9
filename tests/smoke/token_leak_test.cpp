// The hub token stays in the credential store: after a save through the
// Settings tab it is found in no file of the configuration folder and in
// nothing written to standard output (the log) or standard error, and the
// real program, started with the token stored, writes it nowhere either.
// Runs inside scripts/test-session.sh: real keyring, real window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/gateway_app.h"
#include "platform/credentials.h"
#include "support/temp_appdata.h"
#include "support/ui_harness.h"

extern char** environ;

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

// The output of a shell command, trimmed of its last line feed.
std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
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
    const char* build_dir = std::getenv("KV_BUILD_DIR");
    ASSERT_NE(build_dir, nullptr);
    const std::string program = std::string(build_dir) + "/korvendale";
    const std::string close_window = std::string(build_dir) + "/tests/valgrind/close_window";
    const fs::path out_file = appdata_->root() / "program.out";
    const fs::path err_file = appdata_->root() / "program.err";

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // In a sanitizer build the leak check at exit cannot stop the threads of
    // the software OpenGL driver and fails the exit; leaks of the window are
    // memcheck's part (tests/valgrind), here only the output counts.
    std::string asan_options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan_options + ":detect_leaks=0").c_str(), 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // The window appears once the configuration (and the token) is loaded.
    std::string window;
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 300 && window.empty() && !exited; ++i) {
        // Its own window: other tests may show one of the same title meanwhile.
        window = command_output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                " --name '^Korvendale - AI Gateway$' 2>/dev/null | head -n 1");
        if (window.empty()) {
            // A program that ended has no window to wait for.
            exited = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_FALSE(window.empty()) << read_file(err_file);
    // A few frames of the Settings tab with the token in its masked field.
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(std::system((close_window + " " + window).c_str()), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(err_file);

    EXPECT_EQ(read_file(out_file).find(token_), std::string::npos) << read_file(out_file);
    EXPECT_EQ(read_file(err_file).find(token_), std::string::npos) << read_file(err_file);
    EXPECT_EQ(files_holding(appdata_->root(), token_), std::vector<std::string>{});
    EXPECT_EQ(platform::read_credential(kService, kAccount), token_);
}

}  // namespace
}  // namespace kv
