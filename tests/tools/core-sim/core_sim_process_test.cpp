// The simulator as a user starts it: a child process with its switches,
// reached over loopback by the core client, stopped by SIGTERM.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/core_client.h"
#include "support/test_server.h"

// environ is passed to posix_spawn so that the child inherits this process's environment.
extern char** environ;

namespace kv {
namespace {

// Without KV_BUILD_DIR the binary is looked for in the current directory, as
// ./korvendale-core-sim.
std::string simulator_path() {
    const char* dir = std::getenv("KV_BUILD_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/korvendale-core-sim";
}

class SimulatorProcess {
  public:
    // On `port`, or on a free one when it is 0; standard error goes to
    // `error_file` when one is named.
    explicit SimulatorProcess(std::vector<std::string> args, int port = 0,
                              const std::string& error_file = {}) {
        port_ = port != 0 ? port : test::closed_port();
        // The port switch goes before the caller's switches: argv becomes the path, --port and the
        // port, followed by args.
        args.insert(args.begin(), {simulator_path(), "--port", std::to_string(port_)});
        // argv points into the strings held by args, so args must stay alive until posix_spawn
        // returns. The trailing null ends the list.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to /dev/null. Standard error stays the test's own unless a file is
        // named, which is then created or truncated with mode 0600.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (!error_file.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        // posix_spawn returns 0 on success. The path in argv[0] is used as given and is not
        // searched on PATH.
        spawned_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SimulatorProcess() {
        // A child that neither terminate nor exit_status_within has waited for is killed and
        // reaped here, so it does not outlive the test.
        if (spawned_ && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool spawned() const { return spawned_; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Waits until the simulator answers (any answer), trying for a while.
    bool wait_until_serving() const {
        for (int attempt = 0; attempt < 200; ++attempt) {
            auto adapters = core::CoreClient(url()).list_adapters();
            // A success or an API error both mean the server answered; any other error counts as
            // not yet listening. Two hundred tries 25 ms apart give about five seconds.
            if (adapters || adapters.error().kind == ApiError::Kind::Api)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // The exit status once the process ends by itself within `limit`;
    // nothing when it is still running then.
    std::optional<int> exit_status_within(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // do/while checks at least once, even with a zero limit. WNOHANG returns at once while the
        // child is still running.
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                // A child ended by a signal instead of exiting reports -1.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // SIGTERM, then the exit status.
    int terminate() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool spawned_ = false;
    bool reaped_ = false;
};

TEST(CoreSimProcess, ServesTheCoreAndStopsOnSigterm) {
    SimulatorProcess sim({});
    ASSERT_TRUE(sim.spawned());
    ASSERT_TRUE(sim.wait_until_serving());
    core::CoreClient client(sim.url());
    auto models = client.list_models();
    ASSERT_TRUE(models);
    // The simulator starts with three models and the download adds a fourth; SIGTERM is expected
    // to end it with status 0.
    EXPECT_EQ(models->size(), 3u);
    EXPECT_TRUE(client.download_model("org/new-model"));
    EXPECT_EQ(client.list_models()->size(), 4u);
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(CoreSimProcess, SwitchesApplyToTheChosenPath) {
    // --only limits the 503 to /api/models, so the adapter list still succeeds.
    SimulatorProcess sim({"--status", "503", "--only", "/api/models"});
    ASSERT_TRUE(sim.spawned());
    ASSERT_TRUE(sim.wait_until_serving());
    core::CoreClient client(sim.url());
    EXPECT_EQ(client.list_models().error().display(),
              "API error: Models failed: 503 Service Unavailable");
    EXPECT_TRUE(client.list_adapters());
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(CoreSimProcess, MalformedSwitchBreaksTheDataAnswers) {
    SimulatorProcess sim({"--malformed"});
    ASSERT_TRUE(sim.spawned());
    core::CoreClient client(sim.url());
    // This test has no wait_until_serving: start_training is retried up to 200 times, 25 ms apart,
    // until it succeeds. Only the status answer is expected to fail to decode.
    for (int attempt = 0; attempt < 200 && !client.start_training({"m", "", 8, 0.0003f, 3, 4});
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(client.training_status().error().display(),
              "Network error: error decoding response body for url (" + sim.url() +
                  "/api/training/status)");
    EXPECT_EQ(sim.terminate(), 0);
}

// A second simulator on a port that the first holds must not share it: the
// two would answer in turns from two separate states.
TEST(CoreSimProcess, RefusesAPortThatAnotherHolds) {
    SimulatorProcess first({});
    ASSERT_TRUE(first.spawned());
    ASSERT_TRUE(first.wait_until_serving());
    core::CoreClient client(first.url());
    ASSERT_TRUE(client.download_model("org/only-in-the-first"));

    char error_file[] = "/tmp/kv-core-sim-stderr-XXXXXX";
    // mkstemp fills in the XXXXXX and creates the file. The descriptor is closed because the child
    // opens the path itself.
    const int fd = mkstemp(error_file);
    ASSERT_NE(fd, -1);
    close(fd);
    SimulatorProcess second({}, first.port(), error_file);
    ASSERT_TRUE(second.spawned());
    // The second simulator must end by itself, with status 1, within ten seconds.
    EXPECT_EQ(second.exit_status_within(std::chrono::seconds(10)), 1);
    std::stringstream error;
    error << std::ifstream(error_file).rdbuf();
    unlink(error_file);
    EXPECT_NE(error.str().find("korvendale-core-sim: cannot listen on 127.0.0.1:" +
                               std::to_string(first.port()) + ": the port is in use"),
              std::string::npos)
        << error.str();

    // Every request still reaches the first one.
    for (int i = 0; i < 8; ++i) {
        const auto models = client.list_models();
        ASSERT_TRUE(models);
        // The first simulator holds the download added above, so four models in every answer show
        // that each request reached its state.
        EXPECT_EQ(models->size(), 4u);
    }
    EXPECT_EQ(first.terminate(), 0);
}

TEST(CoreSimProcess, StopAtEndsEveryRunEarly) {
    SimulatorProcess sim({"--epoch-ms", "20", "--stop-at", "50"});
    ASSERT_TRUE(sim.spawned());
    ASSERT_TRUE(sim.wait_until_serving());
    core::CoreClient client(sim.url());
    // Four epochs of 20 ms with a stop at 50 % are expected to end at step 20 of 40.
    ASSERT_TRUE(client.start_training({"m", "", 8, 0.0003f, 4, 4}));
    core::TrainingStatus status;
    // Polls up to 200 times, 10 ms apart; a failed read counts as a default status.
    for (int attempt = 0; attempt < 200; ++attempt) {
        status = client.training_status().value_or(core::TrainingStatus{});
        if (!status.running) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(status.running);
    EXPECT_EQ(status.progress_pct, 50.0f);
    EXPECT_EQ(status.log.back(), "Run stopped at step 20/40: no adapter saved");
    EXPECT_EQ(sim.terminate(), 0);
}

}  // namespace
}  // namespace kv
