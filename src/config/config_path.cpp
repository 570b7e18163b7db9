#include <string_view>
#include <system_error>

#include "config/app_config.h"
#include "platform/environment.h"

namespace kv::config {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderName = "korvendale-desktop";
constexpr std::string_view kFileName = "config.json";

}  // namespace

fs::path config_path() {
    const fs::path base = platform::environment_path("APPDATA").value_or(".");
    const fs::path folder = base / kFolderName;
    std::error_code ignored;
    fs::create_directories(base, ignored);
    // Settings are refused from a folder that others may write to, so the
    // program's own folder never is one, whatever the umask.
    if (fs::create_directory(folder, ignored)) {
        fs::permissions(folder, fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ignored);
    }
    return folder / kFileName;
}

}  // namespace kv::config
