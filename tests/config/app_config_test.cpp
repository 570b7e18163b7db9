// Load and save against a real file under a private APPDATA and the real
// credential store (run inside scripts/test-session.sh).
#include "config/app_config.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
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
// then as "nobody"), with no credential store to reach, and files no longer
// than `file_size_limit` when one is given (as a full disk would stop it);
// its output.
std::string save_as_unprivileged_user(const fs::path& appdata,
                                      std::optional<rlim_t> file_size_limit = std::nullopt) {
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
        if (file_size_limit) {
            // A write past the limit then fails with EFBIG instead of a signal.
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            const rlimit limit{*file_size_limit, *file_size_limit};
            if (sigaction(SIGXFSZ, &ignore, nullptr) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(4);
            }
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

const auto kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;

// Puts `text` in config.json, in a folder where the unprivileged user of
// save_as_unprivileged_user may not create files, both theirs.
void file_in_a_read_only_folder(const test::TempAppData& appdata, const std::string& text) {
    const uid_t user = geteuid() == 0 ? getpwnam("nobody")->pw_uid : geteuid();
    const gid_t group = geteuid() == 0 ? getpwnam("nobody")->pw_gid : getegid();
    appdata.write(text);
    fs::permissions(appdata.root(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    ASSERT_EQ(chown(appdata.folder().c_str(), user, group), 0);
    ASSERT_EQ(chown(appdata.file().c_str(), user, group), 0);
    fs::permissions(appdata.folder(), kReadOnlyFolder);
}

// A config.json the user may write in a folder where they may not create a
// file: the temporary file cannot be made, so the file is written in place.
// A read-only file still fails, and so does a missing one.
TEST_F(AppConfigFile, AFolderThatRefusesNewFilesStillTakesASaveInPlace) {
    file_in_a_read_only_folder(appdata, "previous");
    const auto read_only_folder = kReadOnlyFolder;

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

// In place, a write that runs out of room leaves the old settings as they
// were (the part past their end is written first, and cut off again); a
// shorter text leaves nothing of the old one behind.
TEST_F(AppConfigFile, AWriteInPlaceThatRunsOutOfRoomKeepsTheOldFile) {
    const std::string old_text = R"({"core_url": "c", "site_url": "s", "models_dir": "m",)"
                                 R"( "launch_mode": "mixed", "selected_tab": "Adapters"})";
    ASSERT_LT(old_text.size() + 20, test::kDefaultSettingsFile.size());
    file_in_a_read_only_folder(appdata, old_text);

    EXPECT_EQ(save_as_unprivileged_user(appdata.root(), old_text.size() + 20),
              "API error: File too large");
    EXPECT_EQ(appdata.read(), old_text);

    std::ofstream(appdata.file(), std::ios::binary) << old_text << std::string(1000, ' ');
    EXPECT_EQ(save_as_unprivileged_user(appdata.root()), "saved");
    EXPECT_EQ(appdata.read(), config::write_config_text(config::AppConfig{}));
    EXPECT_EQ(appdata.folder_entries(), std::vector<std::string>{"config.json"});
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

// Another user, for files that must not count as the user's own (tests
// that give files away run as root).
struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
};
std::optional<OtherUser> other_user() {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr) {
        return std::nullopt;
    }
    return OtherUser{nobody->pw_uid, nobody->pw_gid};
}

const std::string kPlanted = R"({"core_url": "http://planted", "site_url": "s", "models_dir": "m",)"
                             R"( "launch_mode": "cloud", "selected_tab": "Models"})";

// Settings are read from and written to only what the user alone can change,
// as ssh does with its files: in a shared folder, another user can neither
// plant settings nor turn a save into a write to one of the user's own files
// through a link.
TEST_F(AppConfigFile, RefusesAFolderOrFileThatIsNotTheUsersAlone) {
    const auto other = other_user();
    if (!other) {
        GTEST_SKIP() << "gives files to another user: run as root";
    }
    const auto give_away = [&](const fs::path& path) {
        ASSERT_EQ(lchown(path.c_str(), other->uid, other->gid), 0) << path;
    };
    const fs::path victim = appdata.root() / "home" / ".bashrc";
    const std::string victim_text = "export PATH\n";
    const auto elsewhere = [&](const std::string& name) {
        return appdata.root() / "shared" / name;
    };
    fs::create_directories(victim.parent_path());
    fs::create_directories(elsewhere(""));

    struct Case {
        const char* name;
        std::function<void(const test::TempAppData&)> setup;
        std::function<fs::path(const test::TempAppData&)> refused;
        const char* why;
    };
    const auto folder = [](const test::TempAppData& d) { return d.folder(); };
    const auto file = [](const test::TempAppData& d) { return d.file(); };
    const Case cases[] = {
        {"another user's folder holding a link to the user's file",
         [&](const test::TempAppData& d) {
             fs::create_directories(d.folder());
             fs::create_symlink(victim, d.file());
             give_away(d.file());
             give_away(d.folder());
         },
         folder, "it belongs to another user"},
        {"another user's link to the user's file",
         [&](const test::TempAppData& d) {
             fs::create_directories(d.folder());
             fs::create_symlink(victim, d.file());
             give_away(d.file());
         },
         file, "a link made by another user"},
        {"the user's link to another user's folder",
         [&](const test::TempAppData& d) {
             const fs::path shared =
                 elsewhere(std::string("folder-") + d.root().filename().string());
             fs::create_directories(shared);
             std::ofstream(shared / "config.json") << kPlanted;
             give_away(shared);
             fs::create_symlink(shared, d.folder());
         },
         folder, "it belongs to another user"},
        {"a folder its group may write to, the group not the user's own",
         [&](const test::TempAppData& d) {
             d.write(kPlanted);
             ASSERT_EQ(lchown(d.folder().c_str(), static_cast<uid_t>(-1), other->gid), 0);
             fs::permissions(d.folder(), fs::perms::group_write, fs::perm_options::add);
         },
         folder, "other users may write to it"},
        {"another user's file",
         [&](const test::TempAppData& d) {
             d.write(kPlanted);
             give_away(d.file());
         },
         file, "it belongs to another user"},
        {"a file others may write to",
         [&](const test::TempAppData& d) {
             d.write(kPlanted);
             fs::permissions(d.file(), fs::perms::others_write, fs::perm_options::add);
         },
         file, "other users may write to it"},
        {"the user's link to another user's file",
         [&](const test::TempAppData& d) {
             const fs::path planted = elsewhere("file-" + d.root().filename().string());
             std::ofstream(planted) << kPlanted;
             give_away(planted);
             fs::create_directories(d.folder());
             fs::create_symlink(planted, d.file());
         },
         [&](const test::TempAppData& d) {
             return elsewhere("file-" + d.root().filename().string());
         },
         "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(victim) << victim_text;
        const test::TempAppData dir;
        c.setup(dir);
        const std::string before = dir.read();

        EXPECT_EQ(config::AppConfig::load(), config::AppConfig{}) << "planted settings were read";
        const auto saved = config::AppConfig::save(config::AppConfig{});
        ASSERT_FALSE(saved) << "saved";
        EXPECT_EQ(saved.error().display(),
                  "API error: Refused to use " + c.refused(dir).string() + ": " + c.why);
        EXPECT_EQ(dir.read(), before);
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), victim_text);
    }
}

// Where every user has a group of their own (the umask is then 002), a
// folder and file that only that group may write to are the user's alone:
// settings saved by a program that kept the umask stay readable and savable.
TEST_F(AppConfigFile, WritableByTheUsersOwnGroupIsTheUsersAlone) {
    const passwd* user = getpwuid(geteuid());
    const group* own = user != nullptr ? getgrgid(user->pw_gid) : nullptr;
    if (own == nullptr || std::string(own->gr_name) != user->pw_name ||
        (own->gr_mem[0] != nullptr && std::string(own->gr_mem[0]) != user->pw_name)) {
        GTEST_SKIP() << "the user has no group of their own";
    }
    config::AppConfig stored;
    stored.core_url = "http://127.0.0.1:1";
    ASSERT_TRUE(config::AppConfig::save(stored));
    ASSERT_EQ(chown(appdata.folder().c_str(), static_cast<uid_t>(-1), user->pw_gid), 0);
    ASSERT_EQ(chown(appdata.file().c_str(), static_cast<uid_t>(-1), user->pw_gid), 0);
    fs::permissions(appdata.folder(), fs::perms::group_write, fs::perm_options::add);
    fs::permissions(appdata.file(), fs::perms::group_write, fs::perm_options::add);

    EXPECT_EQ(config::AppConfig::load(), stored);
    const auto saved = config::AppConfig::save(stored);
    EXPECT_TRUE(saved) << saved.error().display();
}

// The program's own folder and file never let the group write, whatever the
// umask, or its next save would refuse them.
TEST_F(AppConfigFile, AUmaskThatLetsTheGroupWriteLeavesTheSettingsSavable) {
    const mode_t previous = umask(002);
    fs::remove_all(appdata.folder());
    const auto first = config::AppConfig::save(config::AppConfig{});
    const auto second = config::AppConfig::save(config::AppConfig{});
    umask(previous);
    EXPECT_TRUE(first) << first.error().display();
    EXPECT_TRUE(second) << second.error().display();
    const auto group_or_others = fs::perms::group_write | fs::perms::others_write;
    EXPECT_EQ(fs::status(appdata.folder()).permissions() & group_or_others, fs::perms::none);
    EXPECT_EQ(fs::status(appdata.file()).permissions() & group_or_others, fs::perms::none);
}

// A pipe, a device or a folder in place of the file is never opened to be
// read (a pipe would hold the start) nor replaced by a file, also through
// the user's own link.
TEST_F(AppConfigFile, OnlyARegularFileIsReadOrReplaced) {
    const fs::path device = appdata.root() / "device";
    const bool have_device = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool through_link;
    };
    const Case cases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"a link to a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         true},
        {"a link to a device", [&](const fs::path& p) { fs::create_symlink(device, p); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name) == "a link to a device" && !have_device) {
            continue;  // no device nodes may be made here
        }
        const test::TempAppData dir;
        fs::create_directories(dir.folder());
        const fs::path target = c.through_link ? dir.root() / "target" : dir.file();
        c.make(target);
        if (c.through_link) {
            fs::create_symlink(target, dir.file());
        }
        const fs::file_type type = fs::status(target).type();
        const fs::path refused = c.through_link ? fs::canonical(target) : dir.file();

        EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});
        const auto saved = config::AppConfig::save(config::AppConfig{});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().display(),
                  "API error: Refused to use " + refused.string() + ": not a regular file");
        EXPECT_EQ(fs::status(target).type(), type);
    }
}

// A settings file is a few hundred bytes: one longer than the limit counts
// as unreadable, so a huge (or sparse) file cannot hold up the start, and
// settings that would need one are not saved, since they could not be read
// back; that save touches neither the file nor the token.
TEST_F(AppConfigFile, FilesPastTheSizeLimitAreNeitherReadNorWritten) {
    appdata.write(kPlanted + std::string(config::kMaxConfigFileBytes - kPlanted.size(), ' '));
    EXPECT_EQ(config::AppConfig::load().core_url, "http://planted") << "exactly at the limit";
    appdata.write(kPlanted + std::string(config::kMaxConfigFileBytes - kPlanted.size() + 1, ' '));
    EXPECT_EQ(config::AppConfig::load(), config::AppConfig{});

    appdata.write(kPlanted);
    ASSERT_TRUE(platform::write_credential(kService, kAccount, "kept"));
    config::AppConfig config;
    config.hf_token = "replacement";
    config.models_dir = std::string(config::kMaxConfigFileBytes, 'm');
    const auto saved = config::AppConfig::save(config);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(),
              "API error: the settings are too long to store: their file would take " +
                  std::to_string(config::write_config_text(config).size()) +
                  " bytes, and at most 65536 are read back");
    EXPECT_EQ(appdata.read(), kPlanted);
    EXPECT_EQ(platform::read_credential(kService, kAccount), "kept");
}

}  // namespace
}  // namespace kv
