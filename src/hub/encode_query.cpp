/*
 * Hands the search text unchanged to the shared percent_encode.
 */
#include "hub/encode_query.h"

#include "common/percent_encode.h"

namespace kv::hub {

std::string encode_query(std::string_view text) {
    return percent_encode(text);
}

}  // namespace kv::hub
