#pragma once
// Reading a file whole and replacing a file whole.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kv::platform {

inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// The bytes of a regular file; nullopt when nothing is there, it cannot be
// read, or it holds more than `limit` bytes (of which no more than one past
// the limit are read).
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::size_t limit = kNoSizeLimit);

// Files that only the user may have written, such as settings, follow the
// rules that ssh applies to its own files. The folder that holds the file
// and the file must belong to the user, and neither may be writable by the
// group or by others. The file must be a regular file. A link in place of
// the folder or the file is followed when it is the user's own (a settings
// file kept in a folder of dotfiles, say), and what it leads to must then
// pass the same rules. Where the system keeps no owners that these rules
// read (Windows), only the kinds are checked: a regular file, and no reparse
// points other than symbolic links and mount points.

// The bytes of the user's own file at `path` (see above), at most `limit`
// of them; nullopt when nothing is there, the rules refuse it, it cannot be
// read, or it is longer.
std::optional<std::string> read_own_file(const std::filesystem::path& path, std::size_t limit);

// Puts `text` in place of the user's own file at `path` (see above), or
// creates it. The text goes to a new file beside it, reaches the disk, and
// is renamed over the old one, so that a failed write leaves the old file as
// it was; the new file takes the old one's permissions, and a link stays a
// link. A file without write permission for its owner is left alone and the
// write fails, even for a user whom permissions do not stop (as the
// read-only attribute on Windows). When the folder does not let the user
// create the new file, the file is written in place instead, in an order
// that leaves the old bytes after a failure such as a full disk. The error
// is the system's description, or names the rule that refused the file.
Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kv::platform
