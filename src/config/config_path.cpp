#include <cstdlib>
#include <string_view>
#include <system_error>

#include "config/app_config.h"
#include "platform/utf8.h"

namespace kv {
namespace {

constexpr std::string_view kFolderName = "korvendale-desktop";
constexpr std::string_view kFileName = "config.json";

}  // namespace

std::filesystem::path config_path() {
    const char* appdata = std::getenv("APPDATA");
    const std::filesystem::path base = appdata != nullptr && platform::is_valid_utf8(appdata)
                                           ? std::filesystem::path(appdata)
                                           : ".";
    const std::filesystem::path folder = base / kFolderName;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / kFileName;
}

}  // namespace kv
