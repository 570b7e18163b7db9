/*
 * Reads a path from an environment variable, giving nullopt when the variable is unset or its
 * bytes are not valid UTF-8.
 */
#include <cstdlib>

#include "platform/environment.h"
#include "platform/utf8.h"

namespace kv::platform {

std::optional<std::filesystem::path> environment_path(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

}  // namespace kv::platform
