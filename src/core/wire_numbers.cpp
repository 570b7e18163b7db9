/*
 * Formats floats as text by taking apart std::to_chars's scientific output. json_number keeps the
 * shortest digits that read back and places the decimal point itself. scientific_whole_mantissa
 * rounds to one mantissa digit and drops the exponent's sign and leading zeros.
 */
#include "core/wire_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv::core {

namespace {

template <typename Float>
std::string shortest_json(Float value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    // The shortest digits that read back, from to_chars in scientific form:
    // "d.ddde-xx" means the value d.ddd times ten to the exponent.
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc{}) {
        return "null";
    }
    std::string text(buffer, end);
    const bool negative = text.front() == '-';
    if (negative) {
        text.erase(0, 1);
    }
    const auto e = text.find('e');
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exponent = 0;
    const char* exponent_text = text.c_str() + e + 1;
    // For "1.2345e+02" the digits become "12345" and the exponent 2; from_chars reads "-04" as -4
    // but takes no leading plus, hence the skip.
    if (*exponent_text == '+') {
        ++exponent_text;
    }
    std::from_chars(exponent_text, text.c_str() + text.size(), exponent);

    std::string out = negative ? "-" : "";
    const int point = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    // For 1e21 the point is 22, giving "1e21"; for 0.0003 ("3e-04") it is -3, so the next branch
    // writes "0.", three zeros, then "3".
    if (point > 16 || point <= -5) {
        // Far from 1: "1e21", "1.5e-7".
        out += digits.substr(0, 1);
        if (count > 1) {
            out += "." + digits.substr(1);
        }
        out += "e" + std::to_string(exponent);
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= count) {
        out += digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace

std::string json_number(double value) {
    return shortest_json(value);
}
std::string json_number(float value) {
    return shortest_json(value);
}

std::string scientific_whole_mantissa(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 0);
    if (ec != std::errc{}) {
        return "NaN";
    }
    // to_chars writes "3e-04"; the exponent is wanted without sign padding.
    std::string text(buffer, end);
    auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = exponent.front() == '-';
    std::string digits = exponent.substr(1);
    // Leading zeros go but one digit stays: "04" becomes "4", "00" becomes "0", so 10 ("1e+01")
    // ends as "1e1".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return mantissa + "e" + (negative ? "-" : "") + digits;
}

}  // namespace kv::core
