/*
 * Reads a path from the wide-character environment, giving nullopt when the variable is unset or
 * holds a UTF-16 surrogate that is not part of a pair.
 */
#include <cstdlib>
#include <string>

#include "platform/environment.h"

namespace kv::platform {

std::optional<std::filesystem::path> environment_path(const char* name) {
    // Each byte of the name becomes one wchar_t of the same value.
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide_name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    // UTF-16 with every surrogate in a pair.
    for (const wchar_t* c = value; *c != 0; ++c) {
        // A high surrogate followed by a low one, such as 0xD83D then 0xDE00, is a pair and both
        // are stepped over; any other surrogate, such as a lone 0xDC00, refuses the value.
        if (*c >= 0xD800 && *c <= 0xDBFF && c[1] >= 0xDC00 && c[1] <= 0xDFFF) {
            ++c;
        } else if (*c >= 0xD800 && *c <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return std::filesystem::path(value);
}

}  // namespace kv::platform
