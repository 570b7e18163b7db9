#include "probe/system_file.h"

#include <fstream>

#include "platform/utf8.h"

namespace kv::probe {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // Files under /sys and /proc report no size, so read until the end.
    std::string contents;
    char buffer[4096];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        contents.append(buffer, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad() || !platform::is_valid_utf8(contents)) {
        return std::nullopt;
    }
    return contents;
}

}  // namespace kv::probe
