#pragma once

#include <optional>
#include <string>

namespace kv::probe {

// What the GPU probe found.
struct GpuInfo {
    std::string name;
    std::string vendor;  // "NVIDIA", "AMD", "Intel" or "Unknown"
    bool detected = false;
    std::optional<double> vram_total_mb;
    std::optional<double> vram_used_mb;

    friend bool operator==(const GpuInfo&, const GpuInfo&) = default;
};

}  // namespace kv::probe
