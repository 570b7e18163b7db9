/*
 * Turns the system's display-adapter list into a GpuInfo. The first non-software adapter supplies
 * the name, vendor and dedicated memory. Used memory is summed from the dedicated-usage counters
 * whose instance names carry that adapter's LUID. Those names are parsed by hand to recover the
 * LUID for the match.
 */
#include "probe/display_adapter_gpu.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "probe/memory_units.h"
#include "probe/text.h"

namespace kv::probe {
namespace {

GpuVendor vendor_of(std::uint32_t pci_vendor_id) {
    switch (pci_vendor_id) {
        case 0x10DE:
            return GpuVendor::Nvidia;
        case 0x1002:
            return GpuVendor::Amd;
        case 0x8086:
            return GpuVendor::Intel;
        default:
            return GpuVendor::Unknown;
    }
}

// Reads "0x" and hexadecimal digits up to `end` (exclusive) off the front.
std::optional<std::uint32_t> take_hex(std::string_view& text, char end) {
    // On success the text is advanced past the digits and the terminator; after a failure it may
    // be left partly consumed, and callers then treat the whole parse as failed.
    if (!text.starts_with("0x")) {
        return std::nullopt;
    }
    text.remove_prefix(2);
    const std::size_t stop = text.find(end);
    // An empty run of digits or a missing terminator fails. from_chars must also consume every
    // character up to the terminator, so "0x1g_" is rejected.
    if (stop == 0 || stop == std::string_view::npos) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + stop, value, 16);
    if (error != std::errc{} || at != text.data() + stop) {
        return std::nullopt;
    }
    text.remove_prefix(stop + 1);
    return value;
}

// The LUID of a counter instance "luid_0x{high}_0x{low}_phys_{n}".
std::optional<platform::AdapterLuid> instance_luid(std::string_view instance) {
    if (!instance.starts_with("luid_")) {
        return std::nullopt;
    }
    instance.remove_prefix(5);
    const auto high = take_hex(instance, '_');
    const auto low = take_hex(instance, '_');
    if (!high || !low || !instance.starts_with("phys_")) {
        return std::nullopt;
    }
    // The high part comes first in the name but is passed second, as a signed value. Example:
    // luid_0x00000000_0x0000D1A3_phys_0 gives low 0xD1A3 and high 0.
    return platform::AdapterLuid{*low, static_cast<std::int32_t>(*high)};
}

}  // namespace

const platform::DisplayAdapter* first_hardware_adapter(
    const std::vector<platform::DisplayAdapter>& adapters) {
    for (const platform::DisplayAdapter& adapter : adapters) {
        if (!adapter.software) {
            return &adapter;
        }
    }
    return nullptr;
}

GpuInfo gpu_from_adapter(const platform::DisplayAdapter& adapter,
                         const std::vector<platform::AdapterMemoryCounter>& dedicated_usage) {
    std::optional<double> used_bytes;
    for (const platform::AdapterMemoryCounter& counter : dedicated_usage) {
        if (instance_luid(counter.instance) == adapter.luid) {
            // An unparsable instance name never matches. Used memory stays empty when no counter
            // matches, so "no figure" stays distinct from zero; several matching counters are
            // added together.
            used_bytes = used_bytes.value_or(0.0) + static_cast<double>(counter.bytes);
        }
    }
    std::optional<double> used_mb;
    if (used_bytes) {
        used_mb = *used_bytes / kBytesPerMegabyte;
    }
    return GpuInfo{
        std::string(trim(adapter.description)),
        vendor_of(adapter.vendor_id),
        true,
        static_cast<double>(adapter.dedicated_video_memory) / kBytesPerMegabyte,
        used_mb,
    };
}

std::optional<GpuInfo> gpu_from_display_adapters() {
    const auto adapters = platform::display_adapters();
    const platform::DisplayAdapter* adapter = first_hardware_adapter(adapters);
    if (adapter == nullptr) {
        return std::nullopt;
    }
    return gpu_from_adapter(*adapter, platform::adapter_dedicated_usage());
}

}  // namespace kv::probe
