/*
 * Checks encode_query against a table. Unreserved ASCII letters, digits and -._~ pass unchanged.
 * Every other byte, including space, '+', '/', control bytes and each byte of multi-byte UTF-8,
 * becomes uppercase %XX, and empty input gives empty output.
 */
#include "hub/encode_query.h"

#include <gtest/gtest.h>

namespace kv::hub {
namespace {

TEST(EncodeQuery, KeepsUnreservedAndEncodesEveryOtherByte) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"llama 3", "llama%203"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"/", "%2F"},
        {"+", "%2B"},
        {"a&b=c#d?e%", "a%26b%3Dc%23d%3Fe%25"},
        {"\xC3\xA9", "%C3%A9"},                // é
        {"\xE6\x97\xA5", "%E6%97%A5"},         // 日
        {"\xF0\x9F\xA6\x99", "%F0%9F%A6%99"},  // an astral-plane character
        {"  ", "%20%20"},
        {"\t\x7F", "%09%7F"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_query(c.text), c.encoded) << c.text;
    }
}

}  // namespace
}  // namespace kv::hub
