/*
 * Reads a whole file through the platform layer and returns it as text only when its bytes are
 * valid UTF-8.
 */
#include "probe/system_file.h"

#include "platform/files.h"
#include "platform/utf8.h"

namespace kv::probe {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    auto contents = platform::read_whole_file(path);
    if (!contents || !platform::is_valid_utf8(*contents)) {
        return std::nullopt;
    }
    return contents;
}

}  // namespace kv::probe
