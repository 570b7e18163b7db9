#pragma once
// Names the machine's GPU and its video memory by running the vendors' tools,
// reading the kernel's files under <root>/sys/class/drm and, when those find
// nothing, asking the system's list of display adapters (Windows).

#include <chrono>
#include <filesystem>

#include "probe/gpu_info.h"
#include "probe/tool_runner.h"

namespace kv::probe {

// How long one tool may run before it is killed and its step counts as failed.
inline constexpr std::chrono::milliseconds kToolTimeLimit{10'000};
// intel_gpu_top streams samples until it is interrupted, so it never ends on
// its own; a shorter wait keeps the cost of trying it down.
inline constexpr std::chrono::milliseconds kIntelGpuTopTimeLimit{2'000};

// Never fails: a tool or file that gives nothing leads to the next way of
// looking, and when none finds a GPU the result is vendor "Unknown", name
// "No GPU", no figures, not detected. `root` is "/" in the program.
GpuInfo detect_gpu(const std::filesystem::path& root = "/");
// The same with the tools run by `tools`: within one refresh's time budget,
// and skipping those that rest after a time-out.
GpuInfo detect_gpu(const std::filesystem::path& root, ToolRunner& tools);

}  // namespace kv::probe
