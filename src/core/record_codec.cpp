/*
 * Each decoder opens a RecordReader over a value with its field list and a count, reads every
 * field in list order into the record, and lets finish return the record or the decoding error.
 * The list and status parsers hand these decoders to the shared json helpers, which read the whole
 * answer. Request bodies are built by string concatenation, in fixed key order with no spaces,
 * using json_string for text and json_number for real numbers.
 */
#include "core/record_codec.h"

#include <array>

#include "core/wire_numbers.h"

namespace kv::core {

namespace {

using json::DecodeError;
using json::Json;
using json::RecordReader;

// The order of each field list is also the order of the values in the array form, and each count
// passed with a list matches the leading fields read with required_string.
constexpr std::array<std::string_view, 5> kLocalModelFields{"id", "name", "size_mb", "quantization",
                                                            "loaded"};
constexpr std::array<std::string_view, 6> kAdapterFields{"id",   "name",  "path",
                                                         "rank", "scale", "loaded"};
constexpr std::array<std::string_view, 6> kStatusFields{
    "running", "progress_pct", "current_epoch", "total_epochs", "loss", "log"};

// A JSON string literal; text that is not UTF-8 has the bad bytes replaced.
std::string json_string(std::string_view text) {
    // dump escapes quotes and control characters, puts no spaces in the output (indent -1), and
    // replaces bytes that are not UTF-8 with U+FFFD instead of throwing.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Result<LocalModel, DecodeError> decode_local_model(const Json& value) {
    RecordReader r(value, kLocalModelFields, 2);
    // Missing optional fields stay empty, and a missing loaded reads as false.
    LocalModel m{.id = r.required_string("id"),
                 .name = r.required_string("name"),
                 .size_mb = r.optional_double("size_mb"),
                 .quantization = r.optional_string("quantization"),
                 .loaded = r.bool_or("loaded", false)};
    return r.finish(std::move(m));
}

Result<LoRAAdapter, DecodeError> decode_lora_adapter(const Json& value) {
    RecordReader r(value, kAdapterFields, 3);
    LoRAAdapter a{.id = r.required_string("id"),
                  .name = r.required_string("name"),
                  .path = r.required_string("path"),
                  .rank = r.optional_u64("rank"),
                  .scale = r.float_or("scale", 0.0f),
                  .loaded = r.bool_or("loaded", false)};
    return r.finish(std::move(a));
}

Result<TrainingStatus, DecodeError> decode_training_status(const Json& value) {
    RecordReader r(value, kStatusFields, 0);
    // Every status field has a fallback, so an empty object decodes to a record that is not
    // running and has no log.
    TrainingStatus s{.running = r.bool_or("running", false),
                     .progress_pct = r.optional_float("progress_pct"),
                     .current_epoch = r.optional_u64("current_epoch"),
                     .total_epochs = r.optional_u64("total_epochs"),
                     .loss = r.optional_float("loss"),
                     .log = r.string_list_or_empty("log")};
    return r.finish(std::move(s));
}

Result<std::vector<LocalModel>, DecodeError> parse_local_models(std::string_view text) {
    return json::parse_list<LocalModel>(text, decode_local_model);
}

Result<std::vector<LoRAAdapter>, DecodeError> parse_lora_adapters(std::string_view text) {
    return json::parse_list<LoRAAdapter>(text, decode_lora_adapter);
}

Result<TrainingStatus, DecodeError> parse_training_status(std::string_view text) {
    return json::parse_and_decode(text, decode_training_status);
}

std::string encode_download_body(std::string_view model_id) {
    return R"({"model_id":)" + json_string(model_id) + "}";
}

std::string encode_load_body(float scale) {
    // The float is widened to double before formatting, so the text is the double's exact value,
    // not the shortest text for the float.
    return R"({"scale":)" + json_number(static_cast<double>(scale)) + "}";
}

std::string encode_training_request(const TrainingRequest& request) {
    // The integer fields are written with std::to_string, which gives plain decimal digits, and
    // learning_rate goes through json_number like scale.
    return R"({"base_model":)" + json_string(request.base_model) + R"(,"dataset":)" +
           json_string(request.dataset) + R"(,"rank":)" + std::to_string(request.rank) +
           R"(,"learning_rate":)" + json_number(request.learning_rate) + R"(,"epochs":)" +
           std::to_string(request.epochs) + R"(,"batch_size":)" +
           std::to_string(request.batch_size) + "}";
}

}  // namespace kv::core
