/*
 * Percent-encodes text one byte at a time, keeping unreserved characters when asked.
 */
#include "common/percent_encode.h"

namespace kv {

bool is_url_unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percent_encode(std::string_view text, PercentEncode which) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the most the output can need.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        if (which == PercentEncode::AllButUnreserved && is_url_unreserved(ch)) {
            out += ch;
            continue;
        }
        const auto c = static_cast<unsigned char>(ch);
        out += '%';
        // High nibble, then low nibble. For example, a space (0x20) becomes "%20".
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

}  // namespace kv
