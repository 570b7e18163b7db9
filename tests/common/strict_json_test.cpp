// The strict decoding layer: parsing, duplicate keys and the typed readers.

#include "common/strict_json.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace kv::json {
namespace {

// Field names in position order. An array-form record gives its values in this order, and the 2
// passed with the names makes "s" and "opt" a prefix that every array must hold.
constexpr std::array<std::string_view, 6> kFields{"s", "opt", "flag", "n", "x", "list"};

// Reads one record of every kind of field; the first two are required.
struct Sample {
    std::string s;
    std::optional<std::string> opt;
    bool flag = false;
    std::optional<std::uint64_t> n;
    std::optional<double> x;
    std::vector<std::string> list;
};

// Every field is read before r.ok() is checked once, so one check after all the reads covers them;
// for "{}" the error is the missing "s".
Result<Sample, DecodeError> read_sample(std::string_view text) {
    auto parsed = parse_strict(text);
    if (!parsed)
        return fail(parsed.error());
    RecordReader r(*parsed, kFields, 2);
    Sample s{.s = r.required_string("s"),
             .opt = r.optional_string("opt"),
             .flag = r.bool_or("flag", false),
             .n = r.optional_u64("n"),
             .x = r.optional_double("x"),
             .list = r.string_list_or_empty("list")};
    if (!r.ok())
        return fail(*r.error());
    return s;
}

// The same key in two separate objects is fine. A repeat within one object fails wherever it sits,
// and so do empty text, trailing commas, single quotes, comments and a second value.
TEST(ParseStrict, RejectsDuplicateKeysAtAnyDepthAndMalformedText) {
    EXPECT_TRUE(parse_strict(R"({"a":1,"b":{"a":2}})"));
    EXPECT_TRUE(parse_strict(R"([{"a":1},{"a":2}])"));
    for (std::string_view bad :
         {R"({"a":1,"a":2})", R"([{"b":{"c":1,"c":1}}])", R"({"a":{"x":1},"b":2,"a":3})", "", "{",
          "[1,]", "nope", "[] []", "{'a':1}", "[1] // comment"}) {
        EXPECT_FALSE(parse_strict(bad)) << bad;
    }
    EXPECT_EQ(parse_strict(R"({"k":1,"k":2})").error().text, "duplicate field `k`");
}

// Where the text is valid, parse_strict must give the same value as nlohmann's own parse. This
// holds down to the largest unsigned and smallest signed 64-bit integers, a surrogate pair and a
// bare scalar at the top.
TEST(ParseStrict, BuildsTheValueTheLibraryBuilds) {
    for (std::string_view text : {
             R"({"a":[1,{"b":[2,3,{}],"c":null},[]],"d":{"e":{"f":"g"}},"h":-0.5})",
             R"([[[]],{},[{"x":[{"y":{}}]},true],false,"\u00e9\ud83d\ude00",18446744073709551615])",
             R"([-9223372036854775808,1e308,0,"",{"":""}])",
             R"("alone")",
             "42",
             "null",
         }) {
        auto parsed = parse_strict(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, Json::parse(text)) << text;
    }
}

TEST(ParseStrict, MalformedTextOutranksADuplicateAndTheFirstDuplicateIsNamed) {
    // A duplicate before the text breaks off, or before a number out of range such as 1e999, still
    // yields "malformed JSON".
    EXPECT_EQ(parse_strict(R"({"a":1,"a":2)").error().text, "malformed JSON");
    EXPECT_EQ(parse_strict(R"([{"a":1,"a":2},1e999])").error().text, "malformed JSON");
    // The inner repeat of "b" comes before the outer repeat of "x" and is the one named.
    EXPECT_EQ(parse_strict(R"([{"x":{"b":1,"b":2},"x":3}])").error().text, "duplicate field `b`");
}

TEST(ParseStrict, OneValueWithOnlyBlanksAroundIt) {
    using namespace std::string_literals;
    for (const std::string& good : {" []"s, "[]\r\n\t "s, "\n{}\n"s, R"(["a\u0000b"])"s}) {
        EXPECT_TRUE(parse_strict(good)) << good;
    }
    // nlohmann alone stops at a NUL byte and passes over a byte-order mark.
    for (const std::string& bad : {"[]\0junk"s, "{}\0"s, "[] \0"s, "\0[]"s, "[\"a\0\"]"s,
                                   "\xEF\xBB\xBF[]"s, "[]\f"s, "[]\v"s}) {
        EXPECT_FALSE(parse_strict(bad)) << bad;
    }
    // has_nul_or_bom flags a NUL anywhere and the byte-order mark at the start, but not the mark's
    // bytes inside a string further on.
    EXPECT_TRUE(has_nul_or_bom("x\0"s));
    EXPECT_TRUE(has_nul_or_bom("\xEF\xBB\xBF"));
    EXPECT_FALSE(has_nul_or_bom("[\"\xEF\xBB\xBF\"]"));
}

TEST(RecordReader, ObjectFormFollowsTheMissingAndNullRules) {
    // Unknown keys such as "extra" are passed over without being checked.
    auto full = read_sample(
        R"({"s":"a","opt":"b","flag":true,"n":7,"x":2,"list":["p","q"],"extra":[1,{}]})");
    ASSERT_TRUE(full) << full.error().text;
    EXPECT_EQ(full->s, "a");
    EXPECT_EQ(full->opt, "b");
    EXPECT_TRUE(full->flag);
    EXPECT_EQ(full->n, 7u);
    EXPECT_EQ(full->x, 2.0);
    EXPECT_EQ(full->list, (std::vector<std::string>{"p", "q"}));

    // Null in an optional field reads as empty, a missing bool takes its default, and a missing
    // list reads as empty.
    auto bare = read_sample(R"({"s":"a","opt":null,"n":null,"x":null})");
    ASSERT_TRUE(bare) << bare.error().text;
    EXPECT_EQ(bare->opt, std::nullopt);
    EXPECT_FALSE(bare->flag);
    EXPECT_EQ(bare->n, std::nullopt);
    EXPECT_EQ(bare->x, std::nullopt);
    EXPECT_TRUE(bare->list.empty());
}

TEST(RecordReader, RejectsWrongTypesNullsAndMissingRequiredFields) {
    // A null is accepted only where the field's own rule allows it, and an integer field takes no
    // float, not even 16.0. A top-level value that is neither an object nor an array fails too.
    for (std::string_view bad : {
             R"({})",                       // required missing
             R"({"s":null})",               // required null
             R"({"s":1})",                  // number as string
             R"({"s":"a","flag":null})",    // bool null
             R"({"s":"a","flag":1})",       // number as bool
             R"({"s":"a","flag":"true"})",  // string as bool
             R"({"s":"a","n":-1})",         // negative
             R"({"s":"a","n":16.5})",       // fractional
             R"({"s":"a","n":16.0})",       // a float, even a whole one
             R"({"s":"a","n":"3"})",        // string as integer
             R"({"s":"a","x":"1.5"})",      // string as number
             R"({"s":"a","list":null})",    // list null
             R"({"s":"a","list":[1]})",     // list of non-strings
             R"({"s":"a","list":"p"})",     // string as list
             R"({"s":"a","opt":5})",        // number as optional string
             R"("text")",
             "3",
             "null",
             "true",
         }) {
        EXPECT_FALSE(read_sample(bad)) << bad;
    }
    EXPECT_EQ(read_sample("{}").error().text, "missing field `s`");
}

TEST(RecordReader, ArrayFormIsPositionalWithARequiredPrefixAndNoExtraValues) {
    // Array values are matched to kFields by position: "b" lands in opt and ["z"] in list.
    auto whole = read_sample(R"(["a","b",true,3,0.5,["z"]])");
    ASSERT_TRUE(whole) << whole.error().text;
    EXPECT_EQ(whole->s, "a");
    EXPECT_EQ(whole->opt, "b");
    EXPECT_TRUE(whole->flag);
    EXPECT_EQ(whole->n, 3u);
    EXPECT_EQ(whole->x, 0.5);
    EXPECT_EQ(whole->list, std::vector<std::string>{"z"});

    // Two values meet the required prefix; the remaining fields take their defaults.
    auto prefix = read_sample(R"(["a",null])");
    ASSERT_TRUE(prefix) << prefix.error().text;
    EXPECT_EQ(prefix->opt, std::nullopt);
    EXPECT_FALSE(prefix->flag);

    EXPECT_FALSE(read_sample(R"(["a"])"));                           // short of the prefix
    EXPECT_FALSE(read_sample(R"(["a","b",true,3,0.5,[],"more"])"));  // one value too many
    EXPECT_FALSE(read_sample(R"(["a","b",null])"));                  // null bool
}

TEST(RecordReader, NumbersWidenAndNarrow) {
    auto parsed = parse_strict(R"({"i":3,"neg":-2.5,"big":1e300,"zero":-0})");
    ASSERT_TRUE(parsed);
    constexpr std::array<std::string_view, 4> keys{"i", "neg", "big", "zero"};
    // None of these reads is an error. 3 reads as a float, and 1e300 becomes float infinity but
    // stays whole as a double. -0 reads as unsigned 0, and an absent key gives the default.
    RecordReader r(*parsed, keys, 0);
    EXPECT_EQ(r.optional_float("i"), 3.0f);
    EXPECT_EQ(r.float_or("neg", 0.0f), -2.5f);
    EXPECT_EQ(r.optional_float("big"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.double_or("big", 0.0), 1e300);
    EXPECT_EQ(r.optional_u64("zero"), 0u);
    EXPECT_EQ(r.double_or("absent", 4.0), 4.0);
    EXPECT_TRUE(r.ok());
}

TEST(DecodeList, NeedsAnArrayAndFailsWholeOnOneBadElement) {
    auto decode = [](const Json& v) -> Result<std::string, DecodeError> {
        if (!v.is_string())
            return fail(DecodeError{"not a string"});
        return v.get<std::string>();
    };
    EXPECT_EQ(decode_list<std::string>(*parse_strict(R"(["a","b"])"), decode),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(decode_list<std::string>(*parse_strict("[]"), decode)->size(), 0u);
    // An object fails even though it holds an array, and one bad element fails the whole list
    // rather than being skipped.
    EXPECT_FALSE(decode_list<std::string>(*parse_strict(R"({"models":[]})"), decode));
    EXPECT_FALSE(decode_list<std::string>(*parse_strict(R"(["a",1])"), decode));
}

}  // namespace
}  // namespace kv::json
