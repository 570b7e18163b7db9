#pragma once
// Writes decoded records back as JSON, in the object form (keys by name) and
// the array form (values in field order), so that a fuzz target can decode a
// record, write it and decode it again. Every optional that is absent is
// written as null, which the decoders read as absent.

#include <nlohmann/json.hpp>
#include <string>

#include "core/records.h"
#include "hub/records.h"

namespace kv::fuzz {

enum class Form { Object, Array };

nlohmann::ordered_json to_json(const core::LocalModel& model, Form form);
nlohmann::ordered_json to_json(const core::LoRAAdapter& adapter, Form form);
nlohmann::ordered_json to_json(const core::TrainingStatus& status, Form form);
nlohmann::ordered_json to_json(const hub::HuggingFaceModel& model, Form form);
nlohmann::ordered_json to_json(const hub::HuggingFaceDataset& dataset, Form form);

// A JSON array of the records in one form, as text.
template <typename Record>
std::string list_text(const std::vector<Record>& records, Form form) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Record& record : records)
        list.push_back(to_json(record, form));
    return list.dump();
}

}  // namespace kv::fuzz
