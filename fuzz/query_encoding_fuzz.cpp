// A search text in the hub's query string: the encoded form holds only
// unreserved characters and "%XX" escapes, keeps the unreserved characters as
// they are, and decodes back to the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "hub/encode_query.h"
#include "percent_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string encoded = kv::hub::encode_query(text);
    KV_FUZZ_CHECK(kv::fuzz::percent_decode(encoded) == text);
    std::size_t kept = 0;
    for (const char c : text)
        kept += kv::fuzz::is_unreserved(c) ? 1 : 0;
    KV_FUZZ_CHECK(encoded.size() == kept + 3 * (text.size() - kept));
    return 0;
}
