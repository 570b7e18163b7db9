/*
 * Plain value records, one per hub search result, filled by the record decoders. The defaulted ==
 * compares every field, so records differ when any field does, including whether an optional is
 * set.
 */
#pragma once
// Search results of the public model hub.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::hub {

struct HuggingFaceModel {
    std::string id;
    std::string author;
    std::optional<std::uint64_t> downloads;
    std::optional<std::uint64_t> likes;
    std::vector<std::string> tags;
    std::optional<std::string> pipeline_tag;
    std::string description;

    friend bool operator==(const HuggingFaceModel&, const HuggingFaceModel&) = default;
};

struct HuggingFaceDataset {
    std::string id;
    std::string author;
    std::optional<std::uint64_t> downloads;
    std::vector<std::string> tags;

    friend bool operator==(const HuggingFaceDataset&, const HuggingFaceDataset&) = default;
};

}  // namespace kv::hub
