#pragma once
// Reading a file whole and replacing a file whole.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kv::platform {

// The bytes of a regular file; nullopt when nothing is there or it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Writes `text` to a new file beside `path` and renames it over `path`, so
// that a failed write leaves the old file as it was. The new file takes the
// old one's permissions; when `path` is a symbolic link, the file it leads to
// is the one replaced and the link stays. The new text reaches the disk before
// the rename. A file at `path` without write permission for its owner is left
// alone and the write fails, even for a user whom permissions do not stop
// (as the read-only attribute on Windows). When the folder does not let the
// user create the new file, the file is written in place instead, truncated
// first. The error is the system's description.
Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kv::platform
