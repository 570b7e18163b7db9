#pragma once
// Strict JSON decoding for the records the program receives.
//
// `parse_strict` reads a whole text with nlohmann/json and rejects a key that
// occurs twice in any object. `RecordReader` then reads one record, given as an
// object (values by key) or as an array (values by position, in field order),
// through small typed readers that follow the usual rules of a record table:
// unknown keys are ignored, a missing or null value takes the reader's rule, a
// value of the wrong JSON type rejects the record. The first failure is kept
// and every later read returns a default, so a decoder reads all fields in a
// row and checks `error()` once at the end.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace kv::json {

using Json = nlohmann::json;

// Why a text could not be decoded; for logs and tests, never shown to the user.
struct DecodeError {
    std::string text;
    friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

// Parses the whole text as one JSON value, with only blanks (space, tab, line
// feed, carriage return) around it. Fails on malformed JSON, trailing content,
// a NUL byte or a leading byte-order mark (see has_nul_or_bom) and duplicate
// keys in any object.
Result<Json, DecodeError> parse_strict(std::string_view text);

// nlohmann takes a NUL byte for the end of its input and passes over a
// byte-order mark at the start, so "[]" followed by a NUL and anything at all
// reads as "[]". Neither belongs in JSON text (a NUL is not allowed raw even
// inside a string): every reader of JSON rejects a text for which this is true.
bool has_nul_or_bom(std::string_view text);

// "null", "a boolean", "a string", "a number", "an array" or "an object".
std::string type_name(const Json& value);

class RecordReader {
  public:
    // `fields` are the record's keys in field order (the order of the array
    // form). `required` is how many leading fields the array form must hold.
    // Anything but an object or such an array fails the reader at once.
    RecordReader(const Json& value, std::span<const std::string_view> fields, std::size_t required);

    // Missing or null rejects.
    std::string required_string(std::string_view key);
    // Missing gives `fallback`; null rejects.
    std::string string_or(std::string_view key, std::string fallback);
    // Missing or null gives nothing.
    std::optional<std::string> optional_string(std::string_view key);
    // Missing gives `fallback`; null rejects. Only true or false.
    bool bool_or(std::string_view key, bool fallback);
    // Missing or null gives nothing. Non-negative integers only: a negative or
    // fractional number rejects.
    std::optional<std::uint64_t> optional_u64(std::string_view key);
    // Missing or null gives nothing. Any JSON number.
    std::optional<double> optional_double(std::string_view key);
    // As optional_double, narrowed to 32 bits (too large becomes infinite).
    std::optional<float> optional_float(std::string_view key);
    // Missing gives `fallback`; null rejects. Any JSON number.
    double double_or(std::string_view key, double fallback);
    float float_or(std::string_view key, float fallback);
    // Missing or null rejects. An array of strings only.
    std::vector<std::string> required_string_list(std::string_view key);
    // Missing gives an empty list; null rejects.
    std::vector<std::string> string_list_or_empty(std::string_view key);

    // The first failure, if any.
    const std::optional<DecodeError>& error() const { return error_; }
    bool ok() const { return !error_; }

    // The record read through this reader, or the reader's first failure.
    template <typename T>
    Result<T, DecodeError> finish(T record) const {
        if (error_) {
            return fail(DecodeError(*error_));
        }
        return record;
    }

  private:
    enum class Slot { Missing, Null, Present };
    // What a missing or null value does: fail the reader, or give nothing.
    enum class Absent { Rejects, GivesNothing };
    // Reads a present value as a T, or fails the reader and gives nothing.
    template <typename T>
    using Convert = std::optional<T> (RecordReader::*)(std::string_view key, const Json& value);

    // Finds the value of `key`; nullptr when missing or after a failure.
    const Json* find(std::string_view key);
    Slot slot(std::string_view key, const Json*& out);
    void reject(std::string text);
    void wrong_type(std::string_view key, const Json& value, std::string_view expected);
    void missing(std::string_view key);
    void null_value(std::string_view key);

    std::optional<std::string> as_string(std::string_view key, const Json& value);
    std::optional<bool> as_bool(std::string_view key, const Json& value);
    std::optional<double> as_double(std::string_view key, const Json& value);
    std::optional<std::uint64_t> as_u64(std::string_view key, const Json& value);
    std::optional<std::vector<std::string>> as_string_list(std::string_view key, const Json& value);

    // The one path of every reader: the rules for a missing and a null value,
    // then `convert` for a present one.
    template <typename T>
    std::optional<T> read(std::string_view key, Absent missing_rule, Absent null_rule,
                          Convert<T> convert);
    // Missing gives `fallback`; null rejects; a value `convert` refuses gives
    // `fallback` after failing the reader.
    template <typename T>
    T value_or(std::string_view key, T fallback, Convert<T> convert);

    const Json& value_;
    std::span<const std::string_view> fields_;
    std::optional<DecodeError> error_;
};

// Decodes a JSON array whose every element is read by `decode_one`
// (Json -> Result<T, DecodeError>); the first bad element fails the whole list.
template <typename T, typename DecodeOne>
Result<std::vector<T>, DecodeError> decode_list(const Json& value, DecodeOne&& decode_one) {
    if (!value.is_array()) {
        return fail(DecodeError{"invalid type: " + type_name(value) + ", expected an array"});
    }
    std::vector<T> out;
    out.reserve(value.size());
    for (const Json& element : value) {
        Result<T, DecodeError> one = decode_one(element);
        if (!one) {
            return fail(std::move(one.error()));
        }
        out.push_back(std::move(*one));
    }
    return out;
}

// Parses the whole text strictly, then reads it with `decode`
// (Json -> Result<T, DecodeError>).
template <typename Decode>
auto parse_and_decode(std::string_view text, Decode&& decode)
    -> decltype(decode(std::declval<const Json&>())) {
    Result<Json, DecodeError> parsed = parse_strict(text);
    if (!parsed) {
        return fail(std::move(parsed.error()));
    }
    return decode(*parsed);
}

// Parses the whole text strictly as an array of records read by `decode_one`.
template <typename T, typename DecodeOne>
Result<std::vector<T>, DecodeError> parse_list(std::string_view text, DecodeOne&& decode_one) {
    return parse_and_decode(text, [&](const Json& value) {
        return decode_list<T>(value, std::forward<DecodeOne>(decode_one));
    });
}

}  // namespace kv::json
