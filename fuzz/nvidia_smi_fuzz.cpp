// nvidia-smi's memory and name queries. Figures that are read, written back
// as "total, used", read the same; a name is trimmed, one line, and reads as
// itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "figures.h"
#include "fuzz_check.h"
#include "probe/gpu_tool_output.h"
#include "probe/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const std::string_view output(reinterpret_cast<const char*>(data), size);

    if (const auto figures = probe::parse_nvidia_memory(output)) {
        const std::string written = fuzz::shortest_text(figures->total_mb) + ", " +
                                    fuzz::shortest_text(figures->used_mb) + "\n";
        const auto again = probe::parse_nvidia_memory(written);
        KV_FUZZ_CHECK(again.has_value());
        KV_FUZZ_CHECK(fuzz::same_figure(again->total_mb, figures->total_mb));
        KV_FUZZ_CHECK(fuzz::same_figure(again->used_mb, figures->used_mb));
    }

    const std::string name = probe::parse_nvidia_name(output);
    KV_FUZZ_CHECK(probe::trim(name) == name);
    KV_FUZZ_CHECK(name.find('\n') == std::string::npos);
    KV_FUZZ_CHECK(probe::parse_nvidia_name(name) == name);
    return 0;
}
