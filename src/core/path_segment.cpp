/*
 * Percent-encodes text as one URL path segment, escaping even the dots of "." and "..".
 */
#include "core/path_segment.h"

#include "common/percent_encode.h"

namespace kv::core {

std::string encode_path_segment(std::string_view text) {
    const bool dot_segment = text == "." || text == "..";
    return percent_encode(
        text, dot_segment ? PercentEncode::Everything : PercentEncode::AllButUnreserved);
}

}  // namespace kv::core
