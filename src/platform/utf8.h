#pragma once
// UTF-8 decoding and repair for text that comes from outside the program
// (tool output, system files).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kv::platform {

enum class Utf8Mode {
    // Well-formed UTF-8 only: no overlong form, no surrogate, nothing above
    // U+10FFFF.
    Strict,
    // Any lead byte with the continuation bytes its pattern asks for; the
    // value is not checked.
    Lenient,
};

// One sequence read from the bytes.
struct Utf8Sequence {
    char32_t code_point = 0;  // meaningful only when well-formed
    // Bytes taken: the sequence when well-formed; otherwise, in strict mode,
    // the maximal ill-formed subpart (at least 1), and 1 in lenient mode.
    std::size_t length = 1;
    bool well_formed = false;
};

// The sequence that starts at `at` (which must be inside `bytes`).
Utf8Sequence decode_utf8_at(std::string_view bytes, std::size_t at, Utf8Mode mode);

// The bytes as UTF-8 text: well-formed sequences are kept, and every maximal
// ill-formed subpart (an invalid lead byte, a sequence cut short, an encoded
// surrogate or a value above U+10FFFF) becomes one U+FFFD.
std::string repair_utf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8 throughout.
bool is_valid_utf8(std::string_view bytes);

// Calls `visit` with each code point of the bytes in order, U+FFFD for every
// maximal ill-formed subpart (as repair_utf8 reads them).
void for_each_code_point(std::string_view bytes, const std::function<void(char32_t)>& visit);

}  // namespace kv::platform
