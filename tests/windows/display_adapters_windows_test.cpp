#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "platform/display_adapters.h"

namespace kv::platform {
namespace {

// Wine answers DXGI with the adapter it emulates over the display's OpenGL,
// so the list is not empty under the test command either.
TEST(DisplayAdaptersWindows, ListsTheHardwareAdapter) {
    const auto adapters = display_adapters();
    for (const DisplayAdapter& adapter : adapters) {
        std::cout << "adapter \"" << adapter.description << "\" vendor 0x" << std::hex
                  << adapter.vendor_id << std::dec << ", " << adapter.dedicated_video_memory
                  << " bytes dedicated, " << (adapter.software ? "software" : "hardware")
                  << ", luid " << adapter.luid.high << ":" << adapter.luid.low << "\n";
    }
    const auto hardware = std::find_if(adapters.begin(), adapters.end(),
                                       [](const DisplayAdapter& a) { return !a.software; });
    ASSERT_NE(hardware, adapters.end());
    EXPECT_FALSE(hardware->description.empty());
    EXPECT_NE(hardware->vendor_id, 0u);
}

// The counters exist from Windows 10 on; where they are missing the list is
// empty, and every entry present names an adapter by its LUID.
TEST(DisplayAdaptersWindows, MemoryCountersNameTheirAdapter) {
    const auto counters = adapter_dedicated_usage();
    std::cout << counters.size() << " counter instances\n";
    for (const AdapterMemoryCounter& counter : counters) {
        std::cout << counter.instance << ": " << counter.bytes << " bytes\n";
        EXPECT_TRUE(counter.instance.starts_with("luid_0x")) << counter.instance;
    }
}

}  // namespace
}  // namespace kv::platform
