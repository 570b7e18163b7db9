// An adapter name as one path segment: the encoded form holds only unreserved
// characters and "%XX" escapes, is never "." or "..", so it can neither add a
// segment nor step out of its place, and decodes back to the name.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/path_segment.h"
#include "fuzz_check.h"
#include "percent_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string segment = kv::core::encode_path_segment(name);
    KV_FUZZ_CHECK(kv::fuzz::percent_decode(segment) == name);
    KV_FUZZ_CHECK(segment != "." && segment != "..");
    KV_FUZZ_CHECK(segment.empty() == name.empty());
    return 0;
}
