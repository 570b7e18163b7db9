#include <string_view>
#include <system_error>

#include "config/app_config.h"
#include "platform/environment.h"

namespace kv::config {
namespace {

constexpr std::string_view kFolderName = "korvendale-desktop";
constexpr std::string_view kFileName = "config.json";

}  // namespace

std::filesystem::path config_path() {
    const std::filesystem::path base = platform::environment_path("APPDATA").value_or(".");
    const std::filesystem::path folder = base / kFolderName;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / kFileName;
}

}  // namespace kv::config
