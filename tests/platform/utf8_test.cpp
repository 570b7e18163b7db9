/*
 * Checks the UTF-8 helpers: repair_utf8 turns each maximal ill-formed subpart into one U+FFFD and
 * keeps valid text as it is, is_valid_utf8 holds exactly when repair changes nothing, and
 * for_each_code_point decodes with the same replacement rule. Fixed cases cover truncation at the
 * end and inside, overlong forms, encoded surrogates, values above U+10FFFF and five-byte leads. A
 * seeded random run checks that repair always yields valid text that a second repair leaves
 * unchanged.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace kv::platform {
namespace {

// The UTF-8 bytes of U+FFFD, which each bad subpart becomes.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8Repair, EachMaximalIllFormedSubpartBecomesOneReplacement) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"plain ASCII\n", "plain ASCII\n"},
        {"é € 😀 \xF4\x8F\xBF\xBF", "é € 😀 \xF4\x8F\xBF\xBF"},
        {"\xFF", kFffd},
        {"a\x80"
         "b",
         "a" + kFffd + "b"},
        {"\xC3", kFffd},  // cut short at the end
        {"\xE2\x82"
         "A",
         kFffd + "A"},                                        // cut short inside
        {"\xF0\x9F\x98", kFffd},                              // one replacement for the subpart
        {"\xC0\xAF", kFffd + kFffd},                          // overlong lead
        {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong three-byte
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // encoded surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", kFffd + kFffd + kFffd + kFffd + kFffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repair_utf8(c.bytes), c.text) << testing::PrintToString(c.bytes);
        // A case is valid exactly when its expected repair equals its input.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Repair, RandomBytesAlwaysGiveValidTextAndValidTextIsKept) {
    // The fixed seed makes every run check the same 20000 inputs, so a failure reproduces.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& b : bytes) {
            // Bias towards the bytes that make multi-byte sequences.
            const int value = byte(random);
            // Odd rounds force the top bit, so every byte lies in 0x80 to 0xFF, the lead and
            // continuation bytes.
            b = static_cast<char>(round % 2 == 0 ? value : 0x80 | (value & 0x7F));
        }
        const std::string repaired = repair_utf8(bytes);
        ASSERT_TRUE(is_valid_utf8(repaired)) << testing::PrintToString(bytes);
        // Repaired text is already valid, so a second pass must change nothing.
        ASSERT_EQ(repair_utf8(repaired), repaired);
        if (is_valid_utf8(bytes)) {
            ASSERT_EQ(repaired, bytes);
        }
    }
}

// Truncated "\xE2\x82" before "A" gives one U+FFFD then 'A', the same subpart rule as repair.
TEST(Utf8CodePoints, WellFormedSequencesDecodeAndEachIllFormedSubpartIsOneReplacement) {
    const struct {
        std::string bytes;
        std::u32string points;
    } cases[] = {
        {"", U""},
        {"a\u00e9\u20ac\U0001F600\xF4\x8F\xBF\xBF", U"a\u00e9\u20ac\U0001F600\U0010FFFF"},
        {"\xE2\x82"
         "A",
         U"\uFFFDA"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xC3", U"\uFFFD"},
    };
    for (const auto& c : cases) {
        std::u32string points;
        for_each_code_point(c.bytes, [&](char32_t p) { points.push_back(p); });
        EXPECT_EQ(points, c.points) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace kv::platform
