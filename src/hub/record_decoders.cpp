#include "hub/record_decoders.h"

#include <array>
#include <string_view>
#include <utility>

#include "common/strict_json.h"

namespace kv::hub {
namespace {

using json::DecodeError;
using json::Json;
using json::RecordReader;

constexpr std::array<std::string_view, 7> kModelFields = {
    "id", "author", "downloads", "likes", "tags", "pipeline_tag", "description"};
constexpr std::array<std::string_view, 4> kDatasetFields = {"id", "author", "downloads", "tags"};

// The owner part of a repository id: the text before the first "/", or empty
// text when there is none.
std::string owner_of(std::string_view id) {
    const auto slash = id.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(id.substr(0, slash));
}

Result<HuggingFaceModel, DecodeError> decode_model(const Json& value) {
    // The array form must hold every field up to pipeline_tag.
    RecordReader reader(value, kModelFields, 6);
    HuggingFaceModel model;
    model.id = reader.required_string("id");
    // The hub's model list leaves "author" out unless asked for more; the
    // owner part of the id names the same account. A null or mistyped
    // "author" still rejects.
    model.author = reader.string_or("author", owner_of(model.id));
    model.downloads = reader.optional_u64("downloads");
    model.likes = reader.optional_u64("likes");
    model.tags = reader.required_string_list("tags");
    model.pipeline_tag = reader.optional_string("pipeline_tag");
    model.description = reader.string_or("description", "");
    return reader.finish(std::move(model));
}

Result<HuggingFaceDataset, DecodeError> decode_dataset(const Json& value) {
    RecordReader reader(value, kDatasetFields, kDatasetFields.size());
    HuggingFaceDataset dataset;
    dataset.id = reader.required_string("id");
    dataset.author = reader.required_string("author");
    dataset.downloads = reader.optional_u64("downloads");
    dataset.tags = reader.required_string_list("tags");
    return reader.finish(std::move(dataset));
}

// The list, or the reader's description of its first fault.
template <typename T, typename DecodeOne>
Result<std::vector<T>, std::string> decode_array(std::string_view text, DecodeOne decode_one) {
    return json::parse_list<T>(text, decode_one).map_error([](DecodeError error) {
        return std::move(error.text);
    });
}

}  // namespace

Result<std::vector<HuggingFaceModel>, std::string> decode_models(std::string_view json) {
    return decode_array<HuggingFaceModel>(json, decode_model);
}

Result<std::vector<HuggingFaceDataset>, std::string> decode_datasets(std::string_view json) {
    return decode_array<HuggingFaceDataset>(json, decode_dataset);
}

}  // namespace kv::hub
