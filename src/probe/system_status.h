#pragma once

#include <optional>
#include <string>

namespace kv::probe {

// One snapshot of the machine's readiness. Megabytes are 1,048,576 bytes.
struct SystemStatus {
    std::string gpu_name;
    std::string gpu_vendor;
    bool gpu_detected = false;
    std::optional<double> vram_total_mb;
    std::optional<double> vram_used_mb;
    double ram_total_mb = 0.0;
    double ram_used_mb = 0.0;

    friend bool operator==(const SystemStatus&, const SystemStatus&) = default;
};

}  // namespace kv::probe
