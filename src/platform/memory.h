#pragma once

#include <cstdint>

namespace kv::platform {

struct PhysicalMemory {
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
};

// Both figures are 0 when the system cannot tell.
PhysicalMemory physical_memory();

}  // namespace kv::platform
