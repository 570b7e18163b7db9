// The JSON bodies sent to the core. Numbers are written in a form that reads
// back to the same value (a 32-bit float read as a 32-bit float), a value that
// is not finite as null; the start request holds its six keys in order with
// the same values, and the download body its one string.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/strict_json.h"
#include "core/record_codec.h"
#include "core/wire_numbers.h"
#include "fuzz_check.h"
#include "platform/utf8.h"

namespace {

// Reads a fixed-size value from the front of the input (zero when short).
template <typename T>
T take(std::string_view& input) {
    T value{};
    const std::size_t n = std::min(sizeof value, input.size());
    std::memcpy(&value, input.data(), n);
    input.remove_prefix(n);
    return value;
}

template <typename Float>
void check_number(Float value) {
    const std::string text = kv::core::json_number(value);
    if (!std::isfinite(value)) {
        KV_FUZZ_CHECK(text == "null");
        return;
    }
    Float back{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    KV_FUZZ_CHECK(result.ec == std::errc{} && result.ptr == text.data() + text.size());
    KV_FUZZ_CHECK(back == value && std::signbit(back) == std::signbit(value));
    const auto json = kv::json::parse_strict(text);
    KV_FUZZ_CHECK(json && json->is_number());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    check_number(take<double>(input));
    const auto learning_rate = take<float>(input);
    check_number(learning_rate);

    core::TrainingRequest request;
    request.learning_rate = learning_rate;
    request.rank = take<std::uint64_t>(input);
    request.epochs = take<std::uint64_t>(input);
    request.batch_size = take<std::uint64_t>(input);
    const std::size_t split = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    input.remove_prefix(input.empty() ? 0 : 1);
    request.base_model = std::string(input.substr(0, std::min(split, input.size())));
    request.dataset = std::string(input.substr(std::min(split, input.size())));

    const std::string text = core::encode_training_request(request);
    const auto body = json::parse_strict(text);
    KV_FUZZ_CHECK(body && body->is_object() && body->size() == 6);
    const char* keys[] = {"base_model", "dataset", "rank", "learning_rate", "epochs", "batch_size"};
    const auto ordered = nlohmann::ordered_json::parse(text, nullptr, false);
    std::size_t at = 0;
    for (const auto& [key, value] : ordered.items())
        KV_FUZZ_CHECK(key == keys[at++]);
    const bool utf8 =
        platform::is_valid_utf8(request.base_model) && platform::is_valid_utf8(request.dataset);
    if (utf8) {
        KV_FUZZ_CHECK((*body)["base_model"] == request.base_model);
        KV_FUZZ_CHECK((*body)["dataset"] == request.dataset);
    }
    KV_FUZZ_CHECK((*body)["rank"].get<std::uint64_t>() == request.rank);
    KV_FUZZ_CHECK((*body)["epochs"].get<std::uint64_t>() == request.epochs);
    KV_FUZZ_CHECK((*body)["batch_size"].get<std::uint64_t>() == request.batch_size);
    // The rate's own text, whose reading back check_number has shown.
    KV_FUZZ_CHECK(text.find(",\"learning_rate\":" + core::json_number(request.learning_rate) +
                            ",\"epochs\":") != std::string::npos);

    const auto download = json::parse_strict(core::encode_download_body(request.dataset));
    KV_FUZZ_CHECK(download && download->is_object() && download->size() == 1);
    if (utf8)
        KV_FUZZ_CHECK((*download)["model_id"] == request.dataset);
    return 0;
}
