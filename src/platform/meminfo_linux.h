#pragma once
// The physical-memory figures of Linux's /proc/meminfo.

#include <filesystem>
#include <string_view>

#include "platform/memory.h"

namespace kv::platform {

// MemTotal and MemAvailable (given in kB) as bytes; both 0 when either line
// is missing or does not hold a figure.
PhysicalMemory parse_meminfo(std::string_view text);

// parse_meminfo of the file at `path`; both 0 when it cannot be read.
PhysicalMemory read_meminfo(const std::filesystem::path& path);

}  // namespace kv::platform
