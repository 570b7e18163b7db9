#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv::probe {

// Who made the GPU, as far as the probe can tell.
enum class GpuVendor { Unknown, Nvidia, Amd, Intel };

// "NVIDIA", "AMD", "Intel" or "Unknown": how the vendor is shown.
constexpr std::string_view vendor_text(GpuVendor vendor) {
    switch (vendor) {
        case GpuVendor::Nvidia:
            return "NVIDIA";
        case GpuVendor::Amd:
            return "AMD";
        case GpuVendor::Intel:
            return "Intel";
        case GpuVendor::Unknown:
            break;
    }
    return "Unknown";
}

// What the GPU probe found.
struct GpuInfo {
    std::string name;
    GpuVendor vendor = GpuVendor::Unknown;
    bool detected = false;
    std::optional<double> vram_total_mb;
    std::optional<double> vram_used_mb;

    friend bool operator==(const GpuInfo&, const GpuInfo&) = default;
};

}  // namespace kv::probe
