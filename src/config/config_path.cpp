#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "config/app_config.h"
#include "platform/utf8.h"

namespace kv {
namespace {

constexpr std::string_view kFolderName = "korvendale-desktop";
constexpr std::string_view kFileName = "config.json";

// The value of APPDATA when it is set and valid Unicode.
std::optional<std::filesystem::path> appdata_folder() {
#ifdef _WIN32
    const wchar_t* value = _wgetenv(L"APPDATA");
    if (value == nullptr) {
        return std::nullopt;
    }
    // UTF-16 with every surrogate in a pair.
    for (const wchar_t* c = value; *c != 0; ++c) {
        if (*c >= 0xD800 && *c <= 0xDBFF && c[1] >= 0xDC00 && c[1] <= 0xDFFF) {
            ++c;
        } else if (*c >= 0xD800 && *c <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return std::filesystem::path(value);
#else
    const char* value = std::getenv("APPDATA");
    if (value == nullptr || !platform::is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
#endif
}

}  // namespace

std::filesystem::path config_path() {
    const std::filesystem::path base = appdata_folder().value_or(".");
    const std::filesystem::path folder = base / kFolderName;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / kFileName;
}

}  // namespace kv
