#include "record_json.h"

#include <cmath>
#include <optional>

namespace kv::fuzz {
namespace {

using Json = nlohmann::ordered_json;

// A 32-bit float as a JSON number that reads back to the same float. The
// decoders narrow a number beyond the float range to an infinity, so an
// infinity is written as such a number (JSON has none of its own).
Json number(float value) {
    if (std::isinf(value))
        return value > 0 ? 1e300 : -1e300;
    return static_cast<double>(value);
}

template <typename T>
Json optional_value(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optional_number(const std::optional<float>& value) {
    return value ? number(*value) : Json(nullptr);
}

// Pairs of key and value, turned into an object or into an array of the values.
Json shape(std::initializer_list<std::pair<const char*, Json>> fields, Form form) {
    Json out = form == Form::Object ? Json::object() : Json::array();
    for (const auto& [key, value] : fields) {
        if (form == Form::Object)
            out[key] = value;
        else
            out.push_back(value);
    }
    return out;
}

}  // namespace

Json to_json(const core::LocalModel& m, Form form) {
    return shape({{"id", m.id},
                  {"name", m.name},
                  {"size_mb", optional_value(m.size_mb)},
                  {"quantization", optional_value(m.quantization)},
                  {"loaded", m.loaded}},
                 form);
}

Json to_json(const core::LoRAAdapter& a, Form form) {
    return shape({{"id", a.id},
                  {"name", a.name},
                  {"path", a.path},
                  {"rank", optional_value(a.rank)},
                  {"scale", number(a.scale)},
                  {"loaded", a.loaded}},
                 form);
}

Json to_json(const core::TrainingStatus& s, Form form) {
    return shape({{"running", s.running},
                  {"progress_pct", optional_number(s.progress_pct)},
                  {"current_epoch", optional_value(s.current_epoch)},
                  {"total_epochs", optional_value(s.total_epochs)},
                  {"loss", optional_number(s.loss)},
                  {"log", s.log}},
                 form);
}

Json to_json(const hub::HuggingFaceModel& m, Form form) {
    return shape({{"id", m.id},
                  {"author", m.author},
                  {"downloads", optional_value(m.downloads)},
                  {"likes", optional_value(m.likes)},
                  {"tags", m.tags},
                  {"pipeline_tag", optional_value(m.pipeline_tag)},
                  {"description", m.description}},
                 form);
}

Json to_json(const hub::HuggingFaceDataset& d, Form form) {
    return shape({{"id", d.id},
                  {"author", d.author},
                  {"downloads", optional_value(d.downloads)},
                  {"tags", d.tags}},
                 form);
}

}  // namespace kv::fuzz
