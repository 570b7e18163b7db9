#include "core/path_segment.h"

namespace kv::core {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void append_escaped(std::string& out, unsigned char c) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

std::string encode_path_segment(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const bool dot_segment = text == "." || text == "..";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c) && !dot_segment) {
            out += ch;
        } else {
            append_escaped(out, c);
        }
    }
    return out;
}

}  // namespace kv::core
