// The hub's dataset search answer: any text either fails to decode or decodes
// to a list that, written back in either form, decodes to the same list.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "hub/record_decoders.h"
#include "record_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = hub::decode_datasets(text);
    if (!list)
        return 0;
    for (const auto form : {fuzz::Form::Object, fuzz::Form::Array}) {
        const auto again = hub::decode_datasets(fuzz::list_text(*list, form));
        KV_FUZZ_CHECK(again.has_value());
        KV_FUZZ_CHECK(*again == *list);
    }
    return 0;
}
