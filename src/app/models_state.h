/*
 * The Models tab's state: the hub query with its results and error, the core's local model list
 * with its error, and the core URL that requests use.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "hub/records.h"

namespace kv::app {

struct ModelsState {
    std::string query;
    std::vector<hub::HuggingFaceModel> hub_results;
    std::optional<std::string> hub_error;
    std::vector<core::LocalModel> local_models;
    std::optional<std::string> local_error;
    std::string core_url;
};

}  // namespace kv::app
