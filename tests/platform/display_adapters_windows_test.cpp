#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "platform/display_adapters.h"
#include "platform/display_adapters_dxgi.h"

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

// An enumeration that fails with anything but "not found" leaves no adapter
// to read: the list ends there, with the adapters found before.
TEST(DisplayAdaptersWindows, AFailedEnumerationEndsTheList) {
    IDXGIFactory1* factory = nullptr;
    ASSERT_TRUE(
        SUCCEEDED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory))));
    const std::size_t real = display_adapters().size();
    ASSERT_GE(real, 1u);
    for (const HRESULT failure : {E_FAIL, E_OUTOFMEMORY, DXGI_ERROR_INVALID_CALL}) {
        for (const UINT failing_index : {UINT{0}, UINT{1}}) {
            UINT calls = 0;
            const auto adapters = list_adapters([&](UINT index, IDXGIAdapter1** adapter) {
                ++calls;
                if (index < failing_index) {
                    return factory->EnumAdapters1(index, adapter);
                }
                *adapter = nullptr;
                return failure;
            });
            EXPECT_EQ(adapters.size(), std::min<std::size_t>(failing_index, real)) << failure;
            EXPECT_EQ(calls, failing_index + 1) << failure;
        }
    }
    factory->Release();
}

}  // namespace
}  // namespace kv::platform
