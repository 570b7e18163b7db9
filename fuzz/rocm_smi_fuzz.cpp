// rocm-smi's memory report: a figure that is read, written back as a
// "VRAM: <n>MB" line, reads the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "figures.h"
#include "fuzz_check.h"
#include "probe/gpu_tool_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const auto figure = probe::parse_rocm_vram_mb(output);
    if (!figure)
        return 0;
    const auto again =
        probe::parse_rocm_vram_mb("GPU[0] : VRAM: " + fuzz::shortest_text(*figure) + "MB\n");
    KV_FUZZ_CHECK(again.has_value());
    KV_FUZZ_CHECK(fuzz::same_figure(*again, *figure));
    return 0;
}
