#pragma once

#include <string>
#include <string_view>

namespace kv::hub {

// Percent-encodes a search text for a query string: the unreserved characters
// (A-Z a-z 0-9 - . _ ~) stay, a space becomes "%20", every other byte of the
// UTF-8 text becomes "%XX" with upper-case hex digits.
std::string encode_query(std::string_view text);

}  // namespace kv::hub
