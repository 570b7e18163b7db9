// lspci's device list, read for an AMD and an Intel name. A name starts with
// the vendor's word, is trimmed, holds no double quote and no line break, and
// is read again from a display line of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "probe/gpu_tool_output.h"
#include "probe/text.h"

namespace {

using Reader = std::optional<std::string> (*)(std::string_view);

void check(Reader read, std::string_view output, std::string_view vendor) {
    const auto name = read(output);
    if (!name)
        return;
    KV_FUZZ_CHECK(name->starts_with(vendor));
    KV_FUZZ_CHECK(kv::probe::trim(*name) == *name);
    KV_FUZZ_CHECK(name->find('"') == std::string::npos);
    KV_FUZZ_CHECK(name->find('\n') == std::string::npos);
    const auto display = read("Class:\tVGA " + *name + "\"\n");
    KV_FUZZ_CHECK(display == name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    check(kv::probe::amd_name_from_lspci, output, "AMD");
    check(kv::probe::intel_name_from_lspci, output, "Intel");
    return 0;
}
