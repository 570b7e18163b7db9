// Load and save against a real file under a private APPDATA and the real
// credential store (run inside scripts/test-session.sh).
#include "config/app_config.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>

#include "config/config_writer.h"
#include "platform/credentials.h"
#include "support/locked_keyring.h"
#include "support/temp_appdata.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const std::string kService = "korvendale-desktop";
const std::string kAccount = "hf_token";

class AppConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests write the one fixed credential entry: only in the
        // throw-away keyring of the test session, never a user's own.
        if (std::getenv("KV_IN_TEST_SESSION") == nullptr) {
            GTEST_SKIP() << "run inside scripts/test-session.sh (private keyring)";
        }
        ASSERT_TRUE(platform::delete_credential(kService, kAccount));
    }
    void TearDown() override {
        if (std::getenv("KV_IN_TEST_SESSION") != nullptr) {
            (void)platform::delete_credential(kService, kAccount);
        }
    }

    test::TempAppData appdata;
};

TEST_F(AppConfigFile, CredentialRoundTrip) {
    EXPECT_EQ(platform::read_credential(kService, kAccount), std::nullopt);
    ASSERT_TRUE(platform::write_credential(kService, kAccount, "hf_äöü 🚀"));
    EXPECT_EQ(platform::read_credential(kService, kAccount), "hf_äöü 🚀");
    ASSERT_TRUE(platform::write_credential(kService, kAccount, "second"));
    EXPECT_EQ(platform::read_credential(kService, kAccount), "second") << "replaced, not added";
    EXPECT_EQ(platform::read_credential(kService, "other account"), std::nullopt);
    ASSERT_TRUE(platform::delete_credential(kService, kAccount));
    EXPECT_EQ(platform::read_credential(kService, kAccount), std::nullopt);
    EXPECT_TRUE(platform::delete_credential(kService, kAccount)) << "removing nothing succeeds";
}

// An entry in a locked keyring is out of reach, not missing: it is reported,
// it keeps an older file's token out, and no save claims to have replaced or
// removed it while it stays locked (the session's prompt is always dismissed).
TEST_F(AppConfigFile, ALockedEntryIsNotMistakenForNone) {
    ASSERT_TRUE(platform::write_credential(kService, kAccount, "kept"));
    appdata.write(R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                  R"( "launch_mode": "local", "selected_tab": "Status", "hf_token": "old"})");
    {
        test::LockedKeyring keyring;
        ASSERT_TRUE(keyring.locked());
        const auto read = platform::read_credential(kService, kAccount);
        ASSERT_FALSE(read) << "read as no entry";
        EXPECT_EQ(read.error().text, "the keyring that holds the entry is locked");
        EXPECT_EQ(platform::read_credential(kService, "other account"), std::nullopt)
            << "no entry is still no entry";
        EXPECT_TRUE(platform::delete_credential(kService, "other account"));

        config::AppConfig config = config::AppConfig::load();
        EXPECT_EQ(config.core_url, "c");
        EXPECT_EQ(config.hf_token, std::nullopt) << "the file's older token stays out";
        const std::string file_before = appdata.read();

        const auto removed = config::AppConfig::save(config);
        ASSERT_FALSE(removed) << "reported as saved while the entry stays";
        EXPECT_EQ(removed.error().display(),
                  "API error: the keyring that holds the entry is locked");
        config.hf_token = "replacement";
        const auto replaced = config::AppConfig::save(config);
        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.error().display().rfind("API error: ", 0), 0u);
        EXPECT_EQ(appdata.read(), file_before) << "a failed save writes no file";
        ASSERT_TRUE(keyring.unlock());
    }
    EXPECT_EQ(platform::read_credential(kService, kAccount), "kept");
    // Once unlocked, removing works again.
    ASSERT_TRUE(config::AppConfig::save(config::AppConfig{}));
    EXPECT_EQ(platform::read_credential(kService, kAccount), std::nullopt);
}

TEST_F(AppConfigFile, NoFileGivesDefaultsAndWritesNothing) {
    EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});
    EXPECT_TRUE(fs::is_directory(appdata.folder()));
    EXPECT_TRUE(appdata.folder_entries().empty());
}

TEST_F(AppConfigFile, RejectedFileGivesDefaultsAndStaysUntouched) {
    const std::string broken = R"({"core_url": "c", "site_url": "s", "models_dir": "m"})";
    appdata.write(broken);
    EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});
    EXPECT_EQ(appdata.read(), broken);

    fs::remove(appdata.file());
    fs::create_directory(appdata.file());  // a folder where the file should be
    EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});
}

TEST_F(AppConfigFile, SaveRewritesInFixedOrderAndDropsOtherKeys) {
    appdata.write(R"({"selected_tab": "Adapters", "extra": [1, 2], "launch_mode": "mixed",)"
                  R"( "models_dir": "/m", "site_url": "s", "core_url": "c"} )");
    config::AppConfig config = config::AppConfig::load();
    EXPECT_EQ(config.selected_tab, "Adapters");
    ASSERT_TRUE(config::AppConfig::save(config));
    EXPECT_EQ(appdata.read(),
              "{\n  \"core_url\": \"c\",\n  \"site_url\": \"s\",\n  \"models_dir\": \"/m\",\n"
              "  \"hf_token\": null,\n  \"launch_mode\": \"mixed\",\n"
              "  \"selected_tab\": \"Adapters\",\n  \"dark_theme\": true\n}");
    EXPECT_EQ(config::AppConfig::load(), config);
    EXPECT_EQ(appdata.folder_entries(), std::vector<std::string>{"config.json"});
}

TEST_F(AppConfigFile, TokenGoesToTheStoreNeverTheFile) {
    config::AppConfig config;
    config.hf_token = "hf_secret_value";
    ASSERT_TRUE(config::AppConfig::save(config));
    EXPECT_EQ(platform::read_credential(kService, kAccount), "hf_secret_value");
    EXPECT_EQ(appdata.read().find("hf_secret_value"), std::string::npos);
    EXPECT_EQ(config::AppConfig::load().hf_token, "hf_secret_value");

    config.hf_token.reset();
    ASSERT_TRUE(config::AppConfig::save(config));
    EXPECT_EQ(platform::read_credential(kService, kAccount), std::nullopt);
    EXPECT_EQ(config::AppConfig::load().hf_token, std::nullopt);
}

TEST_F(AppConfigFile, TokenFromAnOlderFileMovesToTheStore) {
    appdata.write(R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                  R"( "launch_mode": "local", "selected_tab": "Status", "hf_token": "from_file"})");
    config::AppConfig config = config::AppConfig::load();
    EXPECT_EQ(config.hf_token, "from_file");
    ASSERT_TRUE(config::AppConfig::save(config));
    EXPECT_EQ(platform::read_credential(kService, kAccount), "from_file");
    EXPECT_NE(appdata.read().find("\"hf_token\": null"), std::string::npos);
}

TEST_F(AppConfigFile, StoredTokenWinsOverTheFile) {
    appdata.write(R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                  R"( "launch_mode": "local", "selected_tab": "Status", "hf_token": "old"})");
    ASSERT_TRUE(platform::write_credential(kService, kAccount, "stored"));
    EXPECT_EQ(config::AppConfig::load().hf_token, "stored");
    // The store also fills in a token when the file itself is rejected.
    appdata.write("not json");
    EXPECT_EQ(config::AppConfig::load().hf_token, "stored");
}

TEST_F(AppConfigFile, ReadOnlyFileFailsWithTheSystemText) {
    appdata.write("previous");
    fs::permissions(appdata.file(), fs::perms::owner_read | fs::perms::group_read);
    const auto saved = config::AppConfig::save(config::AppConfig{});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(), "API error: Permission denied");
    EXPECT_EQ(appdata.read(), "previous");
    EXPECT_EQ(appdata.folder_entries(), std::vector<std::string>{"config.json"});
}

TEST_F(AppConfigFile, SaveKeepsALinkAndThePermissions) {
    const fs::path real = appdata.root() / "dotfiles" / "korvendale.json";
    fs::create_directories(real.parent_path());
    std::ofstream(real) << "old";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(appdata.folder());
    fs::create_symlink(real, appdata.file());

    ASSERT_TRUE(config::AppConfig::save(config::AppConfig{}));
    EXPECT_TRUE(fs::is_symlink(appdata.file()));
    EXPECT_EQ(appdata.read(), config::write_config_text(config::AppConfig{}));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()),
              1)
        << "no file left beside the real one";
}

TEST_F(AppConfigFile, MissingFolderFailsTheSave) {
    const fs::path blocker = appdata.root() / "plain file";
    std::ofstream(blocker) << "x";
    const test::ScopedEnv blocked("APPDATA", blocker.string());
    const auto saved = config::AppConfig::save(config::AppConfig{});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(), "API error: Not a directory");
}

// Runs the default save as a user whom permissions stop (root is not one:
// then as "nobody"), with no credential store to reach; its output.
std::string save_as_unprivileged_user(const fs::path& appdata) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return "no pipe";
    }
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    // Everything the child needs is made before the fork: this process has
    // other threads (the D-Bus client's), so the child only makes system calls.
    std::vector<std::string> environment = {"APPDATA=" + appdata.string(),
                                            "XDG_RUNTIME_DIR=" + appdata.string()};
    if (const char* path = std::getenv("PATH")) {
        environment.push_back(std::string("PATH=") + path);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    char program[] = KV_SAVE_DEFAULTS_PROGRAM;
    char* argv[] = {program, nullptr};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        if (geteuid() == 0 && (nobody == nullptr || setgroups(0, nullptr) != 0 ||
                               setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
            _exit(2);
        }
        execve(program, argv, envp.data());
        _exit(3);
    }
    close(pipe_ends[1]);
    std::string output;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the save did not run, status " + std::to_string(status);
    }
    return output;
}

// A config.json the user may write in a folder where they may not create a
// file: the temporary file cannot be made, so the file is written in place.
// A read-only file still fails, and so does a missing one.
TEST_F(AppConfigFile, AFolderThatRefusesNewFilesStillTakesASaveInPlace) {
    const uid_t user = geteuid() == 0 ? getpwnam("nobody")->pw_uid : geteuid();
    const gid_t group = geteuid() == 0 ? getpwnam("nobody")->pw_gid : getegid();
    appdata.write("previous");
    fs::permissions(appdata.root(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    ASSERT_EQ(chown(appdata.folder().c_str(), user, group), 0);
    ASSERT_EQ(chown(appdata.file().c_str(), user, group), 0);
    const auto read_only_folder = fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(appdata.folder(), read_only_folder);

    EXPECT_EQ(save_as_unprivileged_user(appdata.root()), "saved");
    EXPECT_EQ(appdata.read(), config::write_config_text(config::AppConfig{}));
    EXPECT_EQ(appdata.folder_entries(), std::vector<std::string>{"config.json"});

    fs::permissions(appdata.file(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(save_as_unprivileged_user(appdata.root()), "API error: Permission denied");
    EXPECT_EQ(appdata.read(), config::write_config_text(config::AppConfig{}));

    fs::permissions(appdata.folder(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove(appdata.file());
    fs::permissions(appdata.folder(), read_only_folder);
    EXPECT_EQ(save_as_unprivileged_user(appdata.root()), "API error: Permission denied");
    EXPECT_TRUE(appdata.folder_entries().empty());
    fs::permissions(appdata.folder(), fs::perms::owner_all, fs::perm_options::add);
}

// A write cut short by the file-size limit must leave the old file whole.
TEST_F(AppConfigFile, FailedWriteKeepsTheOldFile) {
    config::AppConfig before;
    before.selected_tab = "Models";
    ASSERT_TRUE(config::AppConfig::save(before));
    const std::string old_text = appdata.read();

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 64;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    config::AppConfig after;
    after.models_dir = std::string(200, 'm');
    const auto saved = config::AppConfig::save(after);
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(), "API error: File too large");
    EXPECT_EQ(appdata.read(), old_text);
    EXPECT_EQ(config::AppConfig::load(), before);
    EXPECT_EQ(appdata.folder_entries(), std::vector<std::string>{"config.json"});
}

}  // namespace
}  // namespace kv
