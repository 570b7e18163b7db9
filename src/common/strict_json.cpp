/*
 * Rejects a byte-order mark or a NUL byte up front, then drives nlohmann's SAX parse through
 * `StrictBuilder`, which builds the value in place and notes the first repeated key.
 * `RecordReader` reads one record from either an object or a positional array. Every typed reader
 * goes through `read`: `slot` classifies the key as missing, null or present, the caller's rule
 * handles the first two, and a converter handles the last. Only the first failure is kept in
 * `error_`, and once it is set, `find` returns nullptr, so later reads give defaults without
 * adding errors.
 */
#include "common/strict_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv::json {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

bool has_nul_or_bom(std::string_view text) {
    return text.starts_with(kByteOrderMark) || text.find('\0') != std::string_view::npos;
}

namespace {

// Builds the value from the library's parse events (its SAX interface) as its
// own parser does, and notes the first key that its object already holds.
// Every event touches only the innermost open array or object, so the work
// grows with the text. (The library's callback parser, the other way to see
// the keys, looks through the whole enclosing array each time an object ends.)
class StrictBuilder {
  public:
    // The builder writes straight into the caller's `Json`, which must outlive it.
    explicit StrictBuilder(Json& root) : root_(root) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    // The number's source text is ignored; only the parsed double is kept.
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return add(Json(value));
    }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    // JSON text has no binary values; only the binary formats make this event.
    bool binary(Json::binary_t&) { return false; }

    // The library's size hint is not used.
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // The parser sends a key only inside an object, before the member's value.
    bool key(Json::string_t& name) {
        auto& members = open_.back()->get_ref<Json::object_t&>();
        // `try_emplace` keeps the first occurrence's slot. Later values of a repeated key
        // overwrite that slot, but the parse then fails anyway.
        auto [slot, added] = members.try_emplace(std::move(name));
        // Only the first repeated key is kept. For example, {"a":1,"b":1,"a":2,"b":2} reports `a`.
        if (!added && !duplicate_) {
            duplicate_ = slot->first;
        }
        // `member_` points into the object's map node, which does not move when other members are
        // inserted. It is used by the next value event.
        member_ = &slot->second;
        return true;
    }

    // Returning false ends the parse, and `sax_parse` then returns false.
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    // The first key found twice in one object, if any.
    const std::optional<std::string>& duplicate() const { return duplicate_; }

  private:
    // Puts a value where the text has it: the whole text, the next element of
    // the innermost array, or the member whose key came last.
    Json& place(Json&& value) {
        // No container is open, so this is the top-level value.
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            auto& elements = container.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            // This reference may be stored by `open`. It stays valid because this array gets no
            // new element until the value just placed closes.
            return elements.back();
        }
        *member_ = std::move(value);
        return *member_;
    }
    bool add(Json&& value) {
        place(std::move(value));
        return true;
    }
    // An array or object stays where it was placed until it closes: elements
    // are only added to the innermost container, and an object's members do
    // not move when others are added.
    bool open(Json&& container) {
        open_.push_back(&place(std::move(container)));
        return true;
    }
    bool close() {
        // Each close pairs with one earlier `open`, so the innermost container is dropped.
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Json*> open_;
    Json* member_ = nullptr;
    std::optional<std::string> duplicate_;
};

}  // namespace

Result<Json, DecodeError> parse_strict(std::string_view text) {
    // These two checks give their own messages, unlike `has_nul_or_bom`, which only says whether
    // either is present.
    if (text.starts_with(kByteOrderMark)) {
        return fail(DecodeError{"a byte-order mark before the value"});
    }
    if (text.find('\0') != std::string_view::npos) {
        return fail(DecodeError{"a NUL byte in the text"});
    }
    Json value;
    StrictBuilder builder(value);
    // The whole text is read even after a duplicate key: malformed JSON is
    // reported as such wherever it is.
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        return fail(DecodeError{"malformed JSON"});
    }
    if (builder.duplicate()) {
        return fail(DecodeError{"duplicate field `" + *builder.duplicate() + "`"});
    }
    return value;
}

std::string type_name(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        // Covers the library's binary and discarded kinds, which JSON text does not produce here.
        default:
            return "an unsupported value";
    }
}

namespace {

// Example: 1e39 exceeds the largest float and becomes +inf. A value in range is rounded to the
// nearest float by the cast.
float narrow(double value) {
    // Out-of-range values become infinite rather than undefined.
    constexpr double max = std::numeric_limits<float>::max();
    if (value > max) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -max) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace

RecordReader::RecordReader(const Json& value, std::span<const std::string_view> fields,
                           std::size_t required)
    : value_(value), fields_(fields) {
    // The object form needs no shape check; only the array form is measured against `required` and
    // the field count.
    if (value.is_object()) {
        return;
    }
    if (!value.is_array()) {
        reject("invalid type: " + type_name(value) + ", expected an object or an array");
    } else if (value.size() < required) {
        reject("array of " + std::to_string(value.size()) + " values, expected at least " +
               std::to_string(required));
    } else if (value.size() > fields.size()) {
        reject("array of " + std::to_string(value.size()) + " values, expected at most " +
               std::to_string(fields.size()));
    }
}

// A later failure never replaces the first, so `error()` names the earliest problem in read order.
void RecordReader::reject(std::string text) {
    if (!error_) {
        error_ = DecodeError{std::move(text)};
    }
}

void RecordReader::wrong_type(std::string_view key, const Json& value, std::string_view expected) {
    reject("invalid type: " + type_name(value) + ", expected " + std::string(expected) + " for `" +
           std::string(key) + "`");
}

void RecordReader::missing(std::string_view key) {
    reject("missing field `" + std::string(key) + "`");
}

void RecordReader::null_value(std::string_view key) {
    // A null `Json` is built so that the message reads "invalid type: null, expected a value for
    // `key`".
    wrong_type(key, Json(nullptr), "a value");
}

const Json* RecordReader::find(std::string_view key) {
    // After a failure every lookup looks missing, so readers return nothing or their fallback.
    if (error_) {
        return nullptr;
    }
    if (value_.is_object()) {
        auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }
    // Only the array form checks the key against the table. An object simply has no such key.
    auto pos = std::find(fields_.begin(), fields_.end(), key);
    if (pos == fields_.end()) {
        reject("unknown field `" + std::string(key) + "` in the record's table");
        return nullptr;
    }
    auto index = static_cast<std::size_t>(pos - fields_.begin());
    // A short array leaves its trailing fields missing. For example, with fields a, b, c and the
    // array [1,2], c is missing.
    return index < value_.size() ? &value_[index] : nullptr;
}

RecordReader::Slot RecordReader::slot(std::string_view key, const Json*& out) {
    out = find(key);
    if (out == nullptr) {
        return Slot::Missing;
    }
    return out->is_null() ? Slot::Null : Slot::Present;
}

std::optional<std::string> RecordReader::as_string(std::string_view key, const Json& value) {
    if (!value.is_string()) {
        wrong_type(key, value, "a string");
        return std::nullopt;
    }
    return value.get<std::string>();
}

std::optional<bool> RecordReader::as_bool(std::string_view key, const Json& value) {
    if (!value.is_boolean()) {
        wrong_type(key, value, "a boolean");
        return std::nullopt;
    }
    return value.get<bool>();
}

std::optional<double> RecordReader::as_double(std::string_view key, const Json& value) {
    if (!value.is_number()) {
        wrong_type(key, value, "a number");
        return std::nullopt;
    }
    return value.get<double>();
}

std::optional<std::uint64_t> RecordReader::as_u64(std::string_view key, const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_number_integer()) {
        auto signed_value = value.get<std::int64_t>();
        if (signed_value >= 0) {
            return static_cast<std::uint64_t>(signed_value);
        }
        reject("invalid value: negative integer, expected a non-negative integer for `" +
               std::string(key) + "`");
        return std::nullopt;
    }
    // Even 3.0 is rejected here, because the parser stores it as a fractional number.
    if (value.is_number_float()) {
        reject("invalid type: a fractional number, expected a non-negative integer for `" +
               std::string(key) + "`");
        return std::nullopt;
    }
    wrong_type(key, value, "a non-negative integer");
    return std::nullopt;
}

std::optional<std::vector<std::string>> RecordReader::as_string_list(std::string_view key,
                                                                     const Json& value) {
    if (!value.is_array()) {
        wrong_type(key, value, "an array of strings");
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const Json& element : value) {
        // One non-string element fails the whole list. For example, ["a",1] gives "invalid type: a
        // number, expected a string in the list for `key`".
        if (!element.is_string()) {
            wrong_type(key, element, "a string in the list");
            return std::nullopt;
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

template <typename T>
std::optional<T> RecordReader::read(std::string_view key, Absent missing_rule, Absent null_rule,
                                    Convert<T> convert) {
    const Json* v = nullptr;
    switch (slot(key, v)) {
        case Slot::Missing:
            if (missing_rule == Absent::Rejects) {
                missing(key);
            }
            return std::nullopt;
        case Slot::Null:
            if (null_rule == Absent::Rejects) {
                null_value(key);
            }
            return std::nullopt;
        case Slot::Present:
            break;
    }
    // Calls the converter as a member of this reader, so a refused value fails this reader.
    return (this->*convert)(key, *v);
}

template <typename T>
T RecordReader::value_or(std::string_view key, T fallback, Convert<T> convert) {
    std::optional<T> value = read(key, Absent::GivesNothing, Absent::Rejects, convert);
    // A rejected null or a refused value also ends here, giving the fallback while the error stays
    // set.
    return value ? std::move(*value) : std::move(fallback);
}

std::string RecordReader::required_string(std::string_view key) {
    // An empty string stands in after a failure; callers must check `error()` to tell it from a
    // real empty value.
    return read(key, Absent::Rejects, Absent::Rejects, &RecordReader::as_string).value_or("");
}

std::string RecordReader::string_or(std::string_view key, std::string fallback) {
    return value_or(key, std::move(fallback), &RecordReader::as_string);
}

std::optional<std::string> RecordReader::optional_string(std::string_view key) {
    return read(key, Absent::GivesNothing, Absent::GivesNothing, &RecordReader::as_string);
}

bool RecordReader::bool_or(std::string_view key, bool fallback) {
    return value_or(key, fallback, &RecordReader::as_bool);
}

std::optional<std::uint64_t> RecordReader::optional_u64(std::string_view key) {
    return read(key, Absent::GivesNothing, Absent::GivesNothing, &RecordReader::as_u64);
}

std::optional<double> RecordReader::optional_double(std::string_view key) {
    return read(key, Absent::GivesNothing, Absent::GivesNothing, &RecordReader::as_double);
}

std::optional<float> RecordReader::optional_float(std::string_view key) {
    std::optional<double> wide = optional_double(key);
    if (!wide) {
        return std::nullopt;
    }
    return narrow(*wide);
}

double RecordReader::double_or(std::string_view key, double fallback) {
    return value_or(key, fallback, &RecordReader::as_double);
}

float RecordReader::float_or(std::string_view key, float fallback) {
    // The float fallback widens to double exactly, so when the key is missing it comes back
    // unchanged.
    return narrow(double_or(key, static_cast<double>(fallback)));
}

std::vector<std::string> RecordReader::required_string_list(std::string_view key) {
    return read(key, Absent::Rejects, Absent::Rejects, &RecordReader::as_string_list)
        .value_or(std::vector<std::string>{});
}

std::vector<std::string> RecordReader::string_list_or_empty(std::string_view key) {
    return value_or(key, std::vector<std::string>{}, &RecordReader::as_string_list);
}

}  // namespace kv::json
