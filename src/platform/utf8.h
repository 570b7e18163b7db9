#pragma once
// UTF-8 repair for text that comes from outside the program (tool output,
// system files).

#include <string>
#include <string_view>

namespace kv::platform {

// The bytes as UTF-8 text: well-formed sequences are kept, and every maximal
// ill-formed subpart (an invalid lead byte, a sequence cut short, an encoded
// surrogate or a value above U+10FFFF) becomes one U+FFFD.
std::string repair_utf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8 throughout.
bool is_valid_utf8(std::string_view bytes);

}  // namespace kv::platform
