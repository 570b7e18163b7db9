/*
 * The Datasets tab's search text, the datasets the hub returned, and the hub's error, if any.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hub/records.h"

namespace kv::app {

struct DatasetsState {
    std::string query;
    std::vector<hub::HuggingFaceDataset> hub_results;
    std::optional<std::string> hub_error;
};

}  // namespace kv::app
