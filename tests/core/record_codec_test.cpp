// The core's records on the wire: decoding tables and request bodies.

#include "core/record_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/path_segment.h"
#include "core/wire_numbers.h"

namespace kv::core {
namespace {

// parse_local_models accepts two element forms in one list: objects keyed by field name, and
// positional arrays in the order id, name, size_mb, quantization, loaded. Unknown keys such as
// "path" and "extra" are skipped. A null or absent size_mb or quantization becomes nullopt, and an
// absent loaded becomes false. An array may stop after name, so ["e","E"] decodes like the "b"
// object. The integer 12 is accepted as the double 12.0.
TEST(LocalModelDecoding, FollowsTheFieldTable) {
    auto list = parse_local_models(R"([
        {"id":"a","name":"A","size_mb":4068.7,"quantization":"Q4","loaded":true},
        {"id":"b","name":"B","size_mb":null},
        {"id":"c","name":"C","size_mb":12,"path":"/x","extra":{"k":[1]}},
        ["d","D",1.5,"Q8",true],
        ["e","E"]
    ])");
    ASSERT_TRUE(list) << list.error().text;
    std::vector<LocalModel> expected{
        {"a", "A", 4068.7, "Q4", true},
        {"b", "B", std::nullopt, std::nullopt, false},
        {"c", "C", 12.0, std::nullopt, false},
        {"d", "D", 1.5, "Q8", true},
        {"e", "E", std::nullopt, std::nullopt, false},
    };
    // Comparing the whole vector checks both the element order and every field through
    // LocalModel's equality.
    EXPECT_EQ(*list, expected);
    // An empty array is a valid empty list, not an error.
    EXPECT_EQ(parse_local_models("[]")->size(), 0u);
}

TEST(LocalModelDecoding, OneBadElementFailsTheWholeAnswer) {
    // Each string is parsed on its own. One bad element fails the whole answer rather than being
    // skipped, so the last case fails even though its first element is valid. Null is allowed for
    // size_mb but not for name or loaded. A repeated key is an error rather than last-one-wins.
    for (const char* bad : {
             R"({"models":[]})",                          // object instead of array
             R"([{"name":"A"}])",                         // no id
             R"([{"id":"a","name":null}])",               // null name
             R"([{"id":"a","name":"A","loaded":null}])",  // null loaded
             R"([{"id":"a","name":"A","size_mb":"4"}])",  // string size
             R"([{"id":"a","name":"A","id":"b"}])",       // duplicate key
             R"([["a"]])",                                // array short of id and name
             R"([["a","A",1,"q",true,"x"]])",             // six values
             R"([{"id":"a","name":"A"},"a"])",            // element neither object nor array
             "not json",
         }) {
        EXPECT_FALSE(parse_local_models(bad)) << bad;
    }
}

// For adapters, the array form holds six values: id, name, path, rank, scale, loaded. An integer
// scale such as 2 becomes 2.0f. An absent scale gives 0.0f, not an empty option, while a null or
// absent rank gives nullopt. An absent loaded gives false.
TEST(LoRAAdapterDecoding, FollowsTheFieldTable) {
    auto list = parse_lora_adapters(R"([
        {"id":"1","name":"style","path":"/a/style","rank":16,"scale":0.75,"loaded":true},
        {"id":"2","name":"plain","path":"/a/plain","rank":null},
        {"id":"3","name":"int","path":"/p","scale":2,"other":1},
        ["4","arr","/q",8,1.5,false]
    ])");
    ASSERT_TRUE(list) << list.error().text;
    std::vector<LoRAAdapter> expected{
        {"1", "style", "/a/style", 16u, 0.75f, true},
        {"2", "plain", "/a/plain", std::nullopt, 0.0f, false},
        {"3", "int", "/p", std::nullopt, 2.0f, false},
        {"4", "arr", "/q", 8u, 1.5f, false},
    };
    EXPECT_EQ(*list, expected);
}

TEST(LoRAAdapterDecoding, RejectsBadRanksNullScalesAndMissingKeys) {
    // Rank must be a whole number of at least zero, so 16.5 and -1 fail. Scale may be absent but
    // not null, unlike rank. An array needs at least the three strings and at most six values, and
    // the top level must be an array.
    for (const char* bad : {
             R"([{"id":"1","name":"n","path":"/p","rank":16.5}])",
             R"([{"id":"1","name":"n","path":"/p","rank":-1}])",
             R"([{"id":"1","name":"n","path":"/p","scale":null}])",
             R"([{"id":"1","name":"n","path":"/p","loaded":"yes"}])",
             R"([{"id":"1","name":"n"}])",
             R"([["1","n"]])",
             R"([["1","n","/p",1,1,true,7]])",
             R"({"id":"1","name":"n","path":"/p"})",
         }) {
        EXPECT_FALSE(parse_lora_adapters(bad)) << bad;
    }
}

TEST(TrainingStatusDecoding, FollowsTheFieldTable) {
    // "{}" decodes to the default TrainingStatus, so every field has a default. Unknown keys like
    // "eta" are skipped in the full case below.
    EXPECT_EQ(*parse_training_status("{}"), TrainingStatus{});
    auto full = parse_training_status(
        R"({"running":true,"progress_pct":42.6,"current_epoch":2,"total_epochs":3,)"
        R"("loss":0.5,"log":["a","b"],"eta":"soon"})");
    ASSERT_TRUE(full) << full.error().text;
    EXPECT_EQ(*full, (TrainingStatus{true, 42.6f, 2u, 3u, 0.5f, {"a", "b"}}));

    // Null for the four numeric fields gives the same value as leaving them out.
    auto nulls = parse_training_status(
        R"({"progress_pct":null,"current_epoch":null,"total_epochs":null,"loss":null})");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(*nulls, TrainingStatus{});

    // The array form is positional: running, progress_pct, current_epoch, total_epochs, loss, then
    // log. Five values suffice and leave log empty. The null in the fourth slot makes total_epochs
    // nullopt, and the integer 2 becomes loss 2.0f.
    auto array = parse_training_status(R"([false,10,1,null,2])");
    ASSERT_TRUE(array);
    EXPECT_EQ(*array, (TrainingStatus{false, 10.0f, 1u, std::nullopt, 2.0f, {}}));

    // These cases are rejected: negative or fractional epoch counts, a null log or running, a
    // non-string log entry, a string loss, a repeated key, a seven-value array, bytes after the
    // array, and a bare number at the top level.
    for (const char* bad :
         {R"({"current_epoch":-1})", R"({"total_epochs":1.5})", R"({"log":null})",
          R"({"running":null})", R"({"log":[1]})", R"({"loss":"0.5"})",
          R"({"running":true,"running":false})", R"([true,1,1,1,1,[],1])", "[]x", "7"}) {
        EXPECT_FALSE(parse_training_status(bad)) << bad;
    }
}

// The load body prints the float scale widened to double in its shortest round-trip form. So 0.3f,
// which is not exactly 0.3, prints as 0.30000001192092896, while whole values keep a trailing
// ".0". NaN and infinity have no JSON form and are written as null.
TEST(RequestBodies, NumbersInTheirShortestForms) {
    EXPECT_EQ(encode_load_body(1.0f), R"({"scale":1.0})");
    EXPECT_EQ(encode_load_body(0.5f), R"({"scale":0.5})");
    EXPECT_EQ(encode_load_body(0.3f), R"({"scale":0.30000001192092896})");
    EXPECT_EQ(encode_load_body(2.0f), R"({"scale":2.0})");
    EXPECT_EQ(encode_load_body(std::numeric_limits<float>::quiet_NaN()), R"({"scale":null})");
    EXPECT_EQ(encode_load_body(std::numeric_limits<float>::infinity()), R"({"scale":null})");

    EXPECT_EQ(encode_download_body("Qwen/Qwen3-Coder-Next"),
              R"({"model_id":"Qwen/Qwen3-Coder-Next"})");
    EXPECT_EQ(encode_download_body("a\"b\\c\n"), R"({"model_id":"a\"b\\c\n"})");

    // Keys follow the struct's order: base_model, dataset, rank, learning_rate, epochs,
    // batch_size. An empty dataset is still written. Unlike the load body's scale, the learning
    // rate 0.0003f prints as 0.0003.
    TrainingRequest defaults{"TinyLlama-1.1B", "", 8, 0.0003f, 3, 4};
    EXPECT_EQ(encode_training_request(defaults),
              R"({"base_model":"TinyLlama-1.1B","dataset":"","rank":8,)"
              R"("learning_rate":0.0003,"epochs":3,"batch_size":4})");
    TrainingRequest edges{"m\"x", "d", 128, 0.001f, 20, 16};
    EXPECT_EQ(encode_training_request(edges),
              R"({"base_model":"m\"x","dataset":"d","rank":128,)"
              R"("learning_rate":0.001,"epochs":20,"batch_size":16})");
}

TEST(WireNumbers, ShortestRoundTripAndScientificLogForm) {
    // For doubles, whole values keep ".0" and -0.0 keeps its sign. Values print in plain decimal
    // up to 1e15 and switch to exponent form at 1e16. 0.00001 is still plain, while 1.5e-7 takes
    // an exponent. Parsing each text back with stod must give the same double.
    for (auto [value, text] :
         std::initializer_list<std::pair<double, const char*>>{{1.0, "1.0"},
                                                               {0.5, "0.5"},
                                                               {-0.0, "-0.0"},
                                                               {123.25, "123.25"},
                                                               {1e15, "1000000000000000.0"},
                                                               {1e16, "1e16"},
                                                               {1e21, "1e21"},
                                                               {0.0001, "0.0001"},
                                                               {0.00001, "0.00001"},
                                                               {1.5e-7, "1.5e-7"},
                                                               {-2.5, "-2.5"}}) {
        EXPECT_EQ(json_number(value), text) << value;
        EXPECT_EQ(std::stod(json_number(value)), value);
    }
    // The float overloads give the shortest text that reads back as the same float, so they avoid
    // the long double expansion seen with encode_load_body(0.3f).
    EXPECT_EQ(json_number(0.0003f), "0.0003");
    EXPECT_EQ(json_number(0.00001f), "0.00001");
    EXPECT_EQ(json_number(0.001f), "0.001");
    // scientific_whole_mantissa writes a mantissa with no fraction and an exponent without
    // padding. So 0.00035f comes out as 3e-4, the same as 0.0003f, and zero gives 0e0.
    for (auto [value, text] :
         std::initializer_list<std::pair<float, const char*>>{{0.0003f, "3e-4"},
                                                              {0.001f, "1e-3"},
                                                              {0.00001f, "1e-5"},
                                                              {0.00035f, "3e-4"},
                                                              {1.0f, "1e0"},
                                                              {10.0f, "1e1"},
                                                              {0.0f, "0e0"}}) {
        EXPECT_EQ(scientific_whole_mantissa(value), text) << value;
    }
}

TEST(PathSegment, EncodesEverythingButUnreservedBytes) {
    // Only ASCII letters, digits and -._~ pass through. Every other byte, including '/', '%' and
    // each UTF-8 byte of "é", becomes %XX in uppercase hex. A segment that is exactly "." or ".."
    // is fully encoded so it cannot act as a dot segment of the path, while "..." stays as it is.
    EXPECT_EQ(encode_path_segment("my style"), "my%20style");
    EXPECT_EQ(encode_path_segment("a/b"), "a%2Fb");
    EXPECT_EQ(encode_path_segment("Az09-._~"), "Az09-._~");
    EXPECT_EQ(encode_path_segment("?#%"), "%3F%23%25");
    EXPECT_EQ(encode_path_segment("é"), "%C3%A9");
    EXPECT_EQ(encode_path_segment(".."), "%2E%2E");
    EXPECT_EQ(encode_path_segment("."), "%2E");
    EXPECT_EQ(encode_path_segment("..."), "...");
}

}  // namespace
}  // namespace kv::core
