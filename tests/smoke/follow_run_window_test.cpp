// "Follow run" in the real window: the program starts on the Fine-tune tab
// against the simulator (short epochs), the box is ticked and a run started
// with the pointer, and with no further input the window reads the run every
// five seconds on its own until it has finished, when a stand-in
// notification service on a private session bus is told. The screenshot
// stays in the build folder for a person to look at.
// Runs inside scripts/test-session.sh: a real display.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/gateway_app.h"
#include "core_simulator.h"
#include "support/notification_server.h"
#include "support/temp_appdata.h"
#include "support/ui_harness.h"

extern char** environ;

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

// The processor time the process has used so far, in clock ticks.
long long cpu_ticks(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // After the name in parentheses: state, then 10 fields before utime and stime.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 0; i < 11 && fields >> field; ++i) {
    }
    fields >> utime >> stime;
    return utime + stime;
}

// Waits until the program has drawn its first frames and waits for input:
// a click that comes while it still loads its fonts, or on a window's first
// frame, is lost, and how long that takes depends on the machine's load.
bool wait_until_idle(pid_t pid) {
    long long last = cpu_ticks(pid);
    for (int i = 0; i < 120; ++i) {
        std::this_thread::sleep_for(250ms);
        const long long now = cpu_ticks(pid);
        if (now == last) {
            return true;
        }
        last = now;
    }
    return false;
}

// Ends the program if the test stops before its own end (a failed check), so
// that a failure is reported at once rather than at the test's time-out.
struct EndIfRunning {
    pid_t pid = 0;
    ~EndIfRunning() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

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

    const std::string program = std::string(build_dir) + "/korvendale";
    const fs::path err_file = appdata.root() / "program.err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // As in the token test: a sanitizer's leak check cannot stop the software
    // OpenGL driver's threads; the exit status is what counts here.
    std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    const EndIfRunning end_if_running{pid};

    std::string window;
    int status = 0;
    for (int i = 0; i < 300 && window.empty(); ++i) {
        window = command_output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                " --name '^Korvendale - AI Gateway$' 2>/dev/null | head -n 1");
        if (window.empty()) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                FAIL() << "the program ended: " << read_file(err_file);
            }
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_FALSE(window.empty()) << read_file(err_file);
    ASSERT_TRUE(wait_until_idle(pid)) << "the program never waited for input";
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

    const std::string close_window = std::string(build_dir) + "/tests/valgrind/close_window";
    ASSERT_EQ(std::system((close_window + " " + window).c_str()), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(err_file);
}

}  // namespace
}  // namespace kv
