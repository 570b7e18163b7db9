#pragma once
// HTTP status codes as the user reads them.

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The standard reason phrase of a status code (RFC 9110 and the IANA
// registry), or nothing for a code without one.
std::optional<std::string_view> reason_phrase(int code);

// The code, one blank and its reason phrase: "404 Not Found"; a code without a
// phrase reads "599 <unknown status code>".
std::string status_text(int code);

}  // namespace kv
