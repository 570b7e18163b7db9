#pragma once
// Conversions between the program's UTF-8 and the UTF-16 of the Windows API.

#include <string>
#include <string_view>

namespace kv::platform {

// Ill-formed input becomes U+FFFD in both directions.
std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// The system's message for a Win32 error code, as UTF-8 without the trailing
// line break; "error N" when the system has none.
std::string system_error_text(unsigned long code);

}  // namespace kv::platform
