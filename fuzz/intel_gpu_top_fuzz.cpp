// intel_gpu_top's JSON report. A total that is read is a whole number of
// bytes within the signed 64-bit range, and written back as
// {"memory_total": bytes} it reads the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "probe/gpu_tool_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const auto total_mb = probe::parse_intel_gpu_top_total_mb(output);
    if (!total_mb)
        return 0;
    const double bytes = *total_mb * 1024.0 * 1024.0;
    KV_FUZZ_CHECK(std::isfinite(bytes));
    KV_FUZZ_CHECK(bytes == std::trunc(bytes));
    KV_FUZZ_CHECK(bytes >= -9223372036854775808.0 && bytes <= 9223372036854775808.0);
    if (bytes >= 9223372036854775808.0)
        return 0;  // INT64_MAX rounds up to 2^63 as a double
    const auto whole = static_cast<std::int64_t>(bytes);
    const auto again =
        probe::parse_intel_gpu_top_total_mb(R"({"memory_total": )" + std::to_string(whole) + "}");
    KV_FUZZ_CHECK(again == total_mb);
    return 0;
}
