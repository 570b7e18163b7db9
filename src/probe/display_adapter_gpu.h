#pragma once
// The GPU as the system's list of display adapters describes it: the way to
// find AMD and Intel GPUs on Windows, where the vendors' tools and the
// kernel's files of the other ways are missing.

#include <optional>
#include <vector>

#include "platform/display_adapters.h"
#include "probe/gpu_info.h"

namespace kv::probe {

// The first adapter that is a device rather than a software renderer, or
// nullptr when the list holds none.
const platform::DisplayAdapter* first_hardware_adapter(
    const std::vector<platform::DisplayAdapter>& adapters);

// The GPU of `adapter`: the vendor from its PCI vendor ID, the name from its
// description, the total from its dedicated memory, and as used figure the
// dedicated memory in use of the counter instances that name its LUID,
// summed. When no instance names it (systems before Windows 10 1709, Wine, a
// counter that the system failed to load) the used figure is unknown: none,
// not 0.
GpuInfo gpu_from_adapter(const platform::DisplayAdapter& adapter,
                         const std::vector<platform::AdapterMemoryCounter>& dedicated_usage);

// Both steps on the system's own lists; the counters are read only when there
// is a hardware adapter.
std::optional<GpuInfo> gpu_from_display_adapters();

}  // namespace kv::probe
