#pragma once
// Strict decoding of the hub's search answers: a JSON array of result
// objects. Any object breaking its record's rules fails the whole list.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "hub/records.h"

namespace kv::hub {

// The error is the reader's description of the first fault found.
Result<std::vector<HuggingFaceModel>, std::string> decode_models(std::string_view json);
Result<std::vector<HuggingFaceDataset>, std::string> decode_datasets(std::string_view json);

}  // namespace kv::hub
