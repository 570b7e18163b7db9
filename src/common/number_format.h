#pragma once
// Numbers shown with no decimals: rounded to the nearest whole number, an
// exact half going to the even neighbour ("2.5" shows as 2, "3.5" as 4).

#include <cmath>
#include <cstdio>
#include <string>

namespace kv {

inline std::string format_rounded(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // printf rounds the exact binary value, ties to even.
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", value);
    if (length <= 0) {
        return "0";
    }
    std::string text(buffer, static_cast<std::size_t>(length));
    if (text == "-0") {
        text = "0";
    }
    return text;
}

}  // namespace kv
