// Interim: defaults only, until the file reader and writer land.
#include "config/app_config.h"

namespace kv {

std::string_view stored_name(LaunchMode mode) {
    switch (mode) {
        case LaunchMode::Local:
            return "local";
        case LaunchMode::Cloud:
            return "cloud";
        case LaunchMode::Mixed:
            return "mixed";
    }
    return "local";
}

AppConfig AppConfig::load() { return AppConfig{}; }

Result<void, ApiError> AppConfig::save(const AppConfig&) { return fail(ApiError::api("not written yet")); }

std::filesystem::path config_path() { return "config.json"; }

}  // namespace kv
