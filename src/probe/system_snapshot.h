#pragma once
// The status snapshot: the GPU as detect_gpu reports it and the physical memory.

#include <cstdint>
#include <filesystem>

#include "probe/gpu_info.h"
#include "probe/system_status.h"
#include "probe/tool_runner.h"

namespace kv::probe {

// The snapshot of a GPU result and the memory figures in bytes (used is
// total minus available).
SystemStatus make_system_status(const GpuInfo& gpu, std::uint64_t total_bytes,
                                std::uint64_t available_bytes);

// Reads the physical memory, then runs detect_gpu(root).
SystemStatus take_system_status(const std::filesystem::path& root = "/");
// The same with the GPU tools run by `tools`.
SystemStatus take_system_status(const std::filesystem::path& root, ToolRunner& tools);

}  // namespace kv::probe
