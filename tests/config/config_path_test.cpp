/*
 * Checks where config_path puts the configuration file, and that it creates the korvendale-desktop
 * folder but not the file. The folder goes under APPDATA when that is set. When APPDATA is unset
 * or not UTF-8, it goes under the current folder as a relative path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "config/app_config.h"
#include "support/temp_appdata.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(ConfigPath, UnderAppDataWithTheFolderCreated) {
    test::TempAppData appdata;
    fs::remove_all(appdata.root());  // parents are created too
    EXPECT_EQ(config::config_path(), appdata.root() / "korvendale-desktop" / "config.json");
    EXPECT_TRUE(fs::is_directory(appdata.folder()));
    EXPECT_FALSE(fs::exists(appdata.file()));
}

TEST(ConfigPath, CurrentFolderWhenAppDataIsUnsetOrNotUtf8) {
    test::TempAppData scratch;
    const fs::path previous = fs::current_path();
    // The cast gives the braced list one element type, const char*, so null and bytes that are not
    // UTF-8 share one loop.
    for (const char* value : {static_cast<const char*>(nullptr), "/tmp/\xFF\xFE"}) {
        const fs::path cwd = scratch.root() / (value == nullptr ? "unset" : "bad");
        fs::create_directories(cwd);
        fs::current_path(cwd);
        const test::ScopedEnv appdata(
            "APPDATA", value == nullptr ? std::nullopt : std::optional<std::string>(value));
        EXPECT_EQ(config::config_path(), fs::path(".") / "korvendale-desktop" / "config.json");
        EXPECT_TRUE(fs::is_directory(cwd / "korvendale-desktop"));
        fs::current_path(previous);
    }
}

TEST(ConfigPath, FolderThatCannotBeCreatedIsIgnored) {
    test::TempAppData appdata;
    const fs::path blocker = appdata.root() / "file";
    std::ofstream(blocker) << "x";
    // APPDATA names a regular file, so no folder can be made under it, yet config_path still
    // returns that path.
    const test::ScopedEnv blocked("APPDATA", blocker.string());
    EXPECT_EQ(config::config_path(), blocker / "korvendale-desktop" / "config.json");
}

}  // namespace
}  // namespace kv
