#pragma once

#include <string>
#include <string_view>

namespace kv::core {

// Percent-encodes text as one URL path segment: letters, digits and "-._~"
// stay, every other byte becomes "%XX". The segments "." and ".." have their
// dots encoded too, so that no name can step out of its place in the path.
std::string encode_path_segment(std::string_view text);

}  // namespace kv::core
