#pragma once
// Helpers for the properties of the GPU tool readers: a figure written back
// as text, and figures compared with NaN equal to NaN.

#include <charconv>
#include <cmath>
#include <string>

namespace kv::fuzz {

// The shortest text that reads back to the value ("inf" and "nan" included).
inline std::string shortest_text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline bool same_figure(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace kv::fuzz
