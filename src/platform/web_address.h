#pragma once

#include <string_view>

namespace kv::platform {

// True for an address that starts with "http://" or "https://" (any case):
// the only kind handed to the desktop's opener, which would run a program
// or open a document for other text.
bool is_web_address(std::string_view text);

}  // namespace kv::platform
