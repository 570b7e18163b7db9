/*
 * Builds the status snapshot from a GPU result and physical-memory byte counts, converting bytes
 * to megabytes of 1,048,576 bytes.
 */
#include "probe/system_snapshot.h"

#include "platform/memory.h"
#include "probe/detect_gpu.h"
#include "probe/memory_units.h"

namespace kv::probe {

SystemStatus make_system_status(const GpuInfo& gpu, std::uint64_t total_bytes,
                                std::uint64_t available_bytes) {
    // Guards the unsigned subtraction against wrapping: with total 8 GiB and available 9 GiB, used
    // counts as 0 rather than a huge number.
    const std::uint64_t used_bytes =
        available_bytes > total_bytes ? 0 : total_bytes - available_bytes;
    return SystemStatus{
        gpu.name,
        std::string(vendor_text(gpu.vendor)),
        gpu.detected,
        gpu.vram_total_mb,
        gpu.vram_used_mb,
        static_cast<double>(total_bytes) / kBytesPerMegabyte,
        static_cast<double>(used_bytes) / kBytesPerMegabyte,
    };
}

SystemStatus take_system_status(const std::filesystem::path& root) {
    // Each call makes a new runner with a full budget and no resting programs, so a tool that
    // timed out is tried again on the next call.
    ToolRunner tools;
    return take_system_status(root, tools);
}

SystemStatus take_system_status(const std::filesystem::path& root, ToolRunner& tools) {
    // Memory first, so that it describes the moment before the tools run.
    const platform::PhysicalMemory memory = platform::physical_memory();
    return make_system_status(detect_gpu(root, tools), memory.total_bytes, memory.available_bytes);
}

}  // namespace kv::probe
