#pragma once

#include <filesystem>
#include <optional>

namespace kv::platform {

// The value of an environment variable as a path, when it is set and valid
// Unicode (UTF-8 on POSIX, well-formed UTF-16 on Windows).
std::optional<std::filesystem::path> environment_path(const char* name);

}  // namespace kv::platform
