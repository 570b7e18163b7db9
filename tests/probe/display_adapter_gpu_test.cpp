/*
 * Tests first_hardware_adapter and gpu_from_adapter on adapters built in memory, so no system
 * query is made. One test checks that the first adapter not marked as software is chosen, keeping
 * the order given. Another checks that vendor IDs map to GpuVendor, that bytes become MiB without
 * rounding, and that the description is trimmed. The last two sum memory counters whose instance
 * names hold the adapter's LUID, written high part first as luid_0x<high>_0x<low>_phys_<n>; names
 * of any other form are skipped.
 */
#include "probe/display_adapter_gpu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kv::probe {
namespace {

using platform::AdapterLuid;
using platform::AdapterMemoryCounter;
using platform::DisplayAdapter;

// Byte counts below are multiples of this so the expected MiB figures can be read off directly: 16
// * 1024 * kMiB gives 16384.0.
constexpr std::uint64_t kMiB = 1024 * 1024;

// Defaults to a hardware adapter with LUID {0xD1A5, 0}, low part first; the counter names in the
// LUID test write it as luid_0x00000000_0x0000D1A5.
DisplayAdapter adapter(std::string description, std::uint32_t vendor_id, std::uint64_t bytes,
                       bool software = false, AdapterLuid luid = {0xD1A5, 0}) {
    return DisplayAdapter{std::move(description), vendor_id, bytes, software, luid};
}

TEST(FirstHardwareAdapter, SkipsSoftwareRenderers) {
    const DisplayAdapter basic = adapter("Microsoft Basic Render Driver", 0x1414, 0, true);
    const DisplayAdapter amd = adapter("AMD Radeon RX 6800", 0x1002, 16 * 1024 * kMiB);
    const DisplayAdapter intel = adapter("Intel(R) UHD Graphics 630", 0x8086, 128 * kMiB);

    // An empty list and a list with only a software renderer both give no adapter.
    EXPECT_EQ(first_hardware_adapter({}), nullptr);
    EXPECT_EQ(first_hardware_adapter({basic}), nullptr);

    const std::vector<DisplayAdapter> software_first{basic, amd, intel};
    // The result points into the vector passed, so addresses are compared; index 0 is skipped
    // because it is software.
    EXPECT_EQ(first_hardware_adapter(software_first), &software_first[1]);
    const std::vector<DisplayAdapter> in_system_order{intel, amd};
    // There is no ranking by memory: the 128 MiB Intel adapter wins over the 16 GiB AMD one
    // because it comes first.
    EXPECT_EQ(first_hardware_adapter(in_system_order), &in_system_order[0]);
}

TEST(GpuFromAdapter, VendorNameAndTotal) {
    struct Case {
        DisplayAdapter adapter;
        // Fields in order: name, vendor, detected, total MiB, used MiB.
        GpuInfo expected;
    };
    // 0x10DE, 0x1002 and 0x8086 map to Nvidia, Amd and Intel. The 512.5 case is 512 MiB plus half
    // a MiB, that is 537395200 bytes / 1048576.
    const Case cases[] = {
        {adapter("NVIDIA GeForce RTX 4070", 0x10DE, 12282 * kMiB),
         {"NVIDIA GeForce RTX 4070", GpuVendor::Nvidia, true, 12282.0, std::nullopt}},
        {adapter("AMD Radeon RX 6800", 0x1002, 16 * 1024 * kMiB),
         {"AMD Radeon RX 6800", GpuVendor::Amd, true, 16384.0, std::nullopt}},
        {adapter("Intel(R) UHD Graphics 630", 0x8086, 128 * kMiB),
         {"Intel(R) UHD Graphics 630", GpuVendor::Intel, true, 128.0, std::nullopt}},
        // Another maker: found, with the vendor unknown.
        {adapter("Moore Threads MTT S80", 0x1ED5, 16 * 1024 * kMiB),
         {"Moore Threads MTT S80", GpuVendor::Unknown, true, 16384.0, std::nullopt}},
        // Figures are not rounded; the description loses surrounding blanks.
        {adapter("  Radeon(TM) Graphics ", 0x1002, 512 * kMiB + kMiB / 2),
         {"Radeon(TM) Graphics", GpuVendor::Amd, true, 512.5, std::nullopt}},
        {adapter("", 0x8086, 0), {"", GpuVendor::Intel, true, 0.0, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapter.description);
        // No counters are passed, so every expected used figure is nullopt.
        EXPECT_EQ(gpu_from_adapter(c.adapter, {}), c.expected);
    }
}

// The counters count every process's memory, one instance per physical part
// of an adapter; only the instances of the chosen adapter's LUID add up.
TEST(GpuFromAdapter, UsedMemoryFromTheCountersOfItsLuid) {
    // Only counter names with high part 0x00000000 and low part 0x0000D1A5 belong to this adapter.
    const DisplayAdapter chosen =
        adapter("AMD Radeon RX 6800", 0x1002, 16 * 1024 * kMiB, false, {0x0000D1A5, 0});
    struct Case {
        const char* what;
        std::vector<AdapterMemoryCounter> counters;
        std::optional<double> used_mb;
    };
    // Worked sums: 1000 + 24 = 1024 with the E0F3 adapter's 4096 left out. The instance with high
    // part 1 is dropped, leaving 2. Of the malformed names only the last well-formed one counts,
    // giving 3.
    const Case cases[] = {
        // No counter for the adapter: the figure is unknown rather than 0.
        {"no counters (older systems, Wine)", {}, std::nullopt},
        {"one instance", {{"luid_0x00000000_0x0000D1A5_phys_0", 1500 * kMiB}}, 1500.0},
        {"its instances summed, another adapter's left out",
         {{"luid_0x00000000_0x0000D1A5_phys_0", 1000 * kMiB},
          {"luid_0x00000000_0x0000D1A5_phys_1", 24 * kMiB},
          {"luid_0x00000000_0x0000E0F3_phys_0", 4096 * kMiB}},
         1024.0},
        {"hexadecimal in either case", {{"luid_0x00000000_0x0000d1a5_phys_0", 8 * kMiB}}, 8.0},
        {"only another adapter's",
         {{"luid_0x00000000_0x0000E0F3_phys_0", 4096 * kMiB}},
         std::nullopt},
        {"its counter at 0", {{"luid_0x00000000_0x0000D1A5_phys_0", 0}}, 0.0},
        {"the high part counts",
         {{"luid_0x00000001_0x0000D1A5_phys_0", 64 * kMiB},
          {"luid_0x00000000_0x0000D1A5_phys_0", 2 * kMiB}},
         2.0},
        {"names of another form are ignored",
         {{"_Total", 9000 * kMiB},
          {"luid_0x_0x0000D1A5_phys_0", 1 * kMiB},
          {"luid_0x00000000_0x0000D1A5", 1 * kMiB},
          {"luid_0x00000000_0x0000D1A5x_phys_0", 1 * kMiB},
          {"luid_0x00000000_0x0000D1A5_phys_0", 3 * kMiB}},
         3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GpuInfo gpu = gpu_from_adapter(chosen, c.counters);
        // Comparing optionals keeps "unknown" (nullopt) apart from a real 0.0.
        EXPECT_EQ(gpu.vram_used_mb, c.used_mb);
        // Counters never change the total, which comes from the adapter's own byte count.
        EXPECT_EQ(gpu.vram_total_mb, 16384.0);
    }
}

// A LUID whose high part has the top bit set is written as its bit pattern.
TEST(GpuFromAdapter, NegativeHighPartMatchesItsHexadecimalForm) {
    // The high part -2, as a 32-bit two's complement pattern, is 0xFFFFFFFE, the form the counter
    // name uses.
    const DisplayAdapter chosen =
        adapter("Intel(R) Arc(TM) A770", 0x8086, 16 * 1024 * kMiB, false, {0x10, -2});
    // One MiB in the counter gives a used figure of 1.0.
    const GpuInfo gpu = gpu_from_adapter(chosen, {{"luid_0xFFFFFFFE_0x00000010_phys_0", kMiB}});
    EXPECT_EQ(gpu.vram_used_mb, 1.0);
}

}  // namespace
}  // namespace kv::probe
