#pragma once
// The display adapters as the operating system lists them (DXGI on Windows),
// and the system-wide counters of their video memory in use. Where the system
// has no such list (Linux: the GPU tools and the kernel's files serve there),
// both are empty.

#include <cstdint>
#include <string>
#include <vector>

namespace kv::platform {

// The locally unique identifier of an adapter, valid until the next restart.
struct AdapterLuid {
    std::uint32_t low = 0;
    std::int32_t high = 0;

    friend bool operator==(const AdapterLuid&, const AdapterLuid&) = default;
};

struct DisplayAdapter {
    std::string description;  // UTF-8
    std::uint32_t vendor_id = 0;
    std::uint64_t dedicated_video_memory = 0;  // bytes
    bool software = false;                     // a software renderer, not a device
    AdapterLuid luid;

    friend bool operator==(const DisplayAdapter&, const DisplayAdapter&) = default;
};

// One instance of a video-memory counter: its instance name as the system
// writes it (on Windows "luid_0x{high}_0x{low}_phys_{n}") and its figure.
struct AdapterMemoryCounter {
    std::string instance;
    std::uint64_t bytes = 0;

    friend bool operator==(const AdapterMemoryCounter&, const AdapterMemoryCounter&) = default;
};

// In the system's order; empty when the system cannot list them.
std::vector<DisplayAdapter> display_adapters();

// Dedicated video memory in use by every process, one entry per counter
// instance; empty when the system has no such counters.
std::vector<AdapterMemoryCounter> adapter_dedicated_usage();

}  // namespace kv::platform
