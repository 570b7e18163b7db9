// config.json as the reader sees it. A text that the reader accepts gives a
// record which, written in the file's layout and read again, is the same
// record (the token aside: it is always written as null); that text is
// written again unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_reader.h"
#include "config/config_writer.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto config = config::read_config_text(text);
    if (!config)
        return 0;
    config->hf_token.reset();
    const std::string written = config::write_config_text(*config);
    const auto again = config::read_config_text(written);
    KV_FUZZ_CHECK(again.has_value());
    KV_FUZZ_CHECK(*again == *config);
    KV_FUZZ_CHECK(config::write_config_text(*again) == written);
    return 0;
}
