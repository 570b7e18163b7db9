#pragma once
// Reverses percent-encoding for the properties of the encoders: "%XX" (upper
// case hex digits only) becomes its byte and the unreserved characters stay;
// anything else means the encoded text is not in the encoders' form.

#include <optional>
#include <string>
#include <string_view>

namespace kv::fuzz {

inline bool is_unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

inline std::optional<std::string> percent_decode(std::string_view encoded) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (is_unreserved(c)) {
            out += c;
            continue;
        }
        if (c != '%' || i + 2 >= encoded.size())
            return std::nullopt;
        const int high = hex(encoded[i + 1]);
        const int low = hex(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace kv::fuzz
