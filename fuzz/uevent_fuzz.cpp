// A card's uevent file. The driver and the product name are read from their
// first lines, without the repeated prefix; written back as such a line they
// read the same, and only the driver "amdgpu" makes an AMD card.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "probe/gpu_tool_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const std::string_view uevent(reinterpret_cast<const char*>(data), size);

    if (const auto driver = probe::uevent_driver(uevent)) {
        KV_FUZZ_CHECK(!driver->starts_with("DRIVER="));
        KV_FUZZ_CHECK(driver->find('\n') == std::string_view::npos);
        const std::string line = "DRIVER=" + std::string(*driver);
        KV_FUZZ_CHECK(probe::uevent_driver(line) == driver);
        KV_FUZZ_CHECK(probe::uevent_is_amdgpu(line) == (*driver == "amdgpu"));
        if (*driver == "amdgpu")
            KV_FUZZ_CHECK(probe::uevent_is_amdgpu(uevent));
    } else {
        KV_FUZZ_CHECK(!probe::uevent_is_amdgpu(uevent));
    }

    if (const auto product = probe::uevent_product_name(uevent)) {
        KV_FUZZ_CHECK(!product->starts_with("PRODUCT_NAME="));
        KV_FUZZ_CHECK(product->find('\n') == std::string::npos);
        KV_FUZZ_CHECK(probe::uevent_product_name("DRIVER=amdgpu\nPRODUCT_NAME=" + *product) ==
                      product);
    }
    return 0;
}
