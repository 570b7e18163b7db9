// Physical memory from GlobalMemoryStatusEx.

#include <windows.h>

#include "platform/memory.h"

namespace kv::platform {

PhysicalMemory physical_memory() {
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx needs dwLength set to the structure's size before the call; on failure
    // both figures are 0.
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status) == FALSE) {
        return {};
    }
    return PhysicalMemory{status.ullTotalPhys, status.ullAvailPhys};
}

}  // namespace kv::platform
