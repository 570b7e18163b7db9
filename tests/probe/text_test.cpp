/*
 * Tests the helpers in probe/text.h: trimming UTF-8 white space, splitting into lines and words,
 * parse_number's whole-string grammar, and stripping a prefix or suffix as many times as it
 * repeats.
 */
#include "probe/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kv::probe {
namespace {

using Views = std::vector<std::string_view>;

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
    // ASCII white space, including \v and \f, goes from both ends; the inner space stays.
    EXPECT_EQ(trim(" \t\r\n\v\f x y \n"), "x y");
    // NEL, no-break space, thin space, ideographic space, line separator.
    EXPECT_EQ(trim("\xC2\x85\xC2\xA0\xE2\x80\x89 name\xE3\x80\x80\xE2\x80\xA8"), "name");
    // Zero-width space and BOM are not white space.
    EXPECT_EQ(trim("\xE2\x80\x8Bx\xEF\xBB\xBF"), "\xE2\x80\x8Bx\xEF\xBB\xBF");
    // A trailing character that merely ends in a space-like byte stays.
    EXPECT_EQ(trim("x\xC3\xA0"), "x\xC3\xA0");
    // Text made only of white space trims to empty.
    EXPECT_EQ(trim(" \xE2\x80\x80 "), "");
    EXPECT_EQ(trim(""), "");
}

TEST(Text, Lines) {
    // A final newline adds no empty line, yet a lone newline still gives one empty line.
    EXPECT_EQ(lines(""), Views{});
    EXPECT_EQ(lines("a"), Views{"a"});
    EXPECT_EQ(lines("a\n"), Views{"a"});
    EXPECT_EQ(lines("a\r\nb\r\n"), (Views{"a", "b"}));
    EXPECT_EQ(lines("a\n\nb"), (Views{"a", "", "b"}));
    EXPECT_EQ(lines("\n"), Views{""});
    EXPECT_EQ(lines("a\rb\r"), Views{"a\rb\r"}) << "only a CR before LF is dropped";
    // Only the CR directly before the LF is dropped, so the other CR remains.
    EXPECT_EQ(lines("a\r\r\n"), Views{"a\r"});
}

TEST(Text, Words) {
    // Splitting happens only at white space: punctuation stays in its word, and a lone colon is a
    // word of its own.
    EXPECT_EQ(words("  GPU[0]\t: VRAM:\xC2\xA0"
                    "16GB \n"),
              (Views{"GPU[0]", ":", "VRAM:", "16GB"}));
    EXPECT_EQ(words(" \t "), Views{});
}

TEST(Text, Numbers) {
    // Values are compared exactly. Overflow gives ±HUGE_VAL, underflow gives 0, and a zero with a
    // vast exponent is still 0. inf and infinity are accepted in any case.
    const struct {
        const char* text;
        double value;
    } numbers[] = {
        {"0", 0},
        {"8192", 8192},
        {"-12.5", -12.5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"2.5e+1", 25},
        {"007", 7},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0},
        {"0.000e999999999999", 0},
        {"inf", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
        {"INF", HUGE_VAL},
    };
    for (const auto& n : numbers) {
        const auto parsed = parse_number(n.text);
        ASSERT_TRUE(parsed) << n.text;
        EXPECT_EQ(*parsed, n.value) << n.text;
    }
    // NaN never equals itself, so it is checked with isnan.
    for (const char* nan : {"nan", "NaN", "-nAn"}) {
        const auto parsed = parse_number(nan);
        ASSERT_TRUE(parsed) << nan;
        EXPECT_TRUE(std::isnan(*parsed)) << nan;
    }
    // The whole text must be a number: no blanks, separators, hex, incomplete exponent or trailing
    // unit, and no digits outside ASCII.
    for (const char* not_number :
         {"", " 1", "1 ", "1 000", "1,5", "0x10", "1e", "e5", ".", "-", "+-1", "1.2.3", "12MB",
          "infinit", "nan1", "inf inity", "1_000", "١"}) {
        EXPECT_FALSE(parse_number(not_number)) << '"' << not_number << '"';
    }
}

TEST(Text, RepeatedPrefixesAndSuffixes) {
    // The prefix is removed as many times as it repeats; text without it is returned unchanged.
    EXPECT_EQ(strip_prefixes("DRIVER=DRIVER=amdgpu", "DRIVER="), "amdgpu");
    EXPECT_EQ(strip_prefixes("amdgpu", "DRIVER="), "amdgpu");
    EXPECT_EQ(strip_suffixes("16GBGB", "GB"), "16");
    // Only the given suffix is stripped, and here it is not at the end, so nothing changes.
    EXPECT_EQ(strip_suffixes("16MBGB", "MB"), "16MBGB");
}

}  // namespace
}  // namespace kv::probe
