#pragma once
// Percent-encoding of text for a URL.

#include <string>
#include <string_view>

namespace kv {

// A-Z a-z 0-9 - . _ ~
bool is_url_unreserved(char c);

enum class PercentEncode {
    AllButUnreserved,  // the unreserved characters stay
    Everything,
};

// Every byte that is not kept becomes "%XX" with upper-case hex digits.
std::string percent_encode(std::string_view text,
                           PercentEncode which = PercentEncode::AllButUnreserved);

}  // namespace kv
