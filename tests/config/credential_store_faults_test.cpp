// The credential store when it misbehaves: a Secret Service that never
// answers, an unlock prompt that takes the user a while, and a session bus
// without any Secret Service. The process has a private session bus of its
// own (dbus-daemon), on which a stand-in service plays the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "platform/credentials.h"
#include "support/temp_appdata.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kv {
namespace {

namespace fs = std::filesystem;

const std::string kService = "korvendale-desktop";
const std::string kAccount = "hf_token";

// A child process with its standard output in a pipe; killed at the end.
class Child {
  public:
    explicit Child(std::vector<std::string> argv) {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<char*> args;
        for (std::string& arg : argv) {
            args.push_back(arg.data());
        }
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        output_ = fdopen(ends[0], "r");
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ != nullptr) {
            std::fclose(output_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The first line the child prints, without its line feed.
    std::string first_line() {
        char line[1024] = {};
        if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr) {
            return "";
        }
        std::string text = line;
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }

  private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

// A session bus of this process's own, with no service to start on demand.
class PrivateBus : public ::testing::Environment {
  public:
    void SetUp() override {
        const fs::path config = dir_.path() / "bus.conf";
        std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << dir_.path().string()
                              << R"(</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
        daemon_ = std::make_unique<Child>(std::vector<std::string>{
            "dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"});
        const std::string address = daemon_->first_line();
        ASSERT_FALSE(address.empty()) << "no dbus-daemon";
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    void TearDown() override { daemon_.reset(); }

  private:
    test::TempDir dir_{"kv-bus"};
    std::unique_ptr<Child> daemon_;
};

[[maybe_unused]] const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

// The stand-in Secret Service, once it holds the store's name.
class StandInStore {
  public:
    explicit StandInStore(std::vector<std::string> mode)
        : child_([&] {
              mode.insert(mode.begin(), KV_SECRET_SERVICE_STAND_IN);
              return mode;
          }()) {
        ready_ = child_.first_line() == "ready";
    }
    bool ready() const { return ready_; }

  private:
    Child child_;
    bool ready_ = false;
};

const std::string kTimedOut = "the credential store (Secret Service) did not answer within " +
                              std::to_string(platform::kCredentialCallLimit.count()) + " seconds";

// A keyring daemon that takes every call and answers none holds each call
// for its bound, not for D-Bus's time-outs, and the call fails saying so.
TEST(CredentialStoreFaults, AStoreThatNeverAnswersFailsEachCallAtItsBound) {
    const StandInStore store({"hang"});
    ASSERT_TRUE(store.ready());
    const auto read = platform::read_credential(kService, kAccount);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text, kTimedOut);

    const test::TempAppData appdata;
    appdata.write("previous");
    config::AppConfig config;
    config.hf_token = "hf_new";
    const auto saved = config::AppConfig::save(config);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(), "API error: " + kTimedOut);
    EXPECT_EQ(appdata.read(), "previous");
}

// The time a user takes to type the keyring's password at the unlock prompt
// is not the store's: it does not count against the call's bound.
TEST(CredentialStoreFaults, AnUnlockPromptTakesAsLongAsTheUser) {
    const auto prompt_ms = std::chrono::milliseconds(platform::kCredentialCallLimit).count() + 2000;
    const StandInStore store({"prompt", std::to_string(prompt_ms)});
    ASSERT_TRUE(store.ready());
    EXPECT_EQ(platform::read_credential(kService, kAccount), "from the stand-in");
}

// A session bus without a Secret Service: there is no entry to read or to
// remove, and a token cannot be stored, which the error names.
TEST(CredentialStoreFaults, NoSecretServiceOnTheBusIsNamedAsSuch) {
    EXPECT_EQ(platform::read_credential(kService, kAccount), std::nullopt);
    EXPECT_TRUE(platform::delete_credential(kService, kAccount));
    const test::TempAppData appdata;
    config::AppConfig config;
    config.hf_token = "hf_new";
    const auto saved = config::AppConfig::save(config);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(),
              "API error: no credential store is running: no Secret Service (such as "
              "gnome-keyring) is on the session bus to keep the token");
}

}  // namespace
}  // namespace kv
