#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "platform/display_adapters.h"
#include "probe/detect_gpu.h"
#include "probe/display_adapter_gpu.h"

namespace kv::probe {
namespace {

// With no vendor tool on the search path and no kernel files, the chain ends
// with the system's list of display adapters. Under Wine that list is the
// adapter Wine emulates over the display's OpenGL.
TEST(DetectGpuWindows, FindsTheFirstHardwareAdapter) {
    const auto adapters = platform::display_adapters();
    const platform::DisplayAdapter* adapter = first_hardware_adapter(adapters);
    ASSERT_NE(adapter, nullptr);

    const GpuInfo gpu = detect_gpu();
    std::cout << "detect_gpu: \"" << gpu.name << "\", " << vendor_text(gpu.vendor) << ", "
              << gpu.vram_total_mb.value_or(-1) << " MB total, " << gpu.vram_used_mb.value_or(-1)
              << " MB used\n";
    const GpuInfo expected = gpu_from_adapter(*adapter, platform::adapter_dedicated_usage());
    EXPECT_TRUE(gpu.detected);
    EXPECT_EQ(gpu.name, expected.name);
    EXPECT_EQ(gpu.vendor, expected.vendor);
    EXPECT_EQ(gpu.vram_total_mb, expected.vram_total_mb);
    // Known where the system counts the adapter's memory in use; Wine has no
    // such counter, so there the figure is unknown.
    EXPECT_EQ(gpu.vram_used_mb.has_value(), expected.vram_used_mb.has_value());
    if (gpu.vram_used_mb) {
        EXPECT_GE(*gpu.vram_used_mb, 0.0);
    }
}

}  // namespace
}  // namespace kv::probe
