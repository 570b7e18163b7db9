#pragma once
// The core's records on the wire: strict decoding of the list and status
// answers, and the JSON texts of the request bodies.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/strict_json.h"
#include "core/records.h"

namespace kv::core {

// An element of the model list: an object, or an array of the values in field
// order (id and name required, at most five values).
Result<LocalModel, json::DecodeError> decode_local_model(const json::Json& value);
// An element of the adapter list (id, name and path required, at most six values).
Result<LoRAAdapter, json::DecodeError> decode_lora_adapter(const json::Json& value);
// The status answer (no value required, at most six values).
Result<TrainingStatus, json::DecodeError> decode_training_status(const json::Json& value);

// Whole answers: the outermost value of a list answer must be an array.
Result<std::vector<LocalModel>, json::DecodeError> parse_local_models(std::string_view text);
Result<std::vector<LoRAAdapter>, json::DecodeError> parse_lora_adapters(std::string_view text);
Result<TrainingStatus, json::DecodeError> parse_training_status(std::string_view text);

// {"model_id":"..."}
std::string encode_download_body(std::string_view model_id);
// {"scale":0.30000001192092896}: the strength widened to 64 bits.
std::string encode_load_body(float scale);
// The six keys in field order, compact.
std::string encode_training_request(const TrainingRequest& request);

}  // namespace kv::core
