/*
 * Tests decode_models and decode_datasets directly on body text, using the fixture answers and
 * hand-written lists. Both fail the whole list on one bad element, a non-array top level, trailing
 * content or an empty body. A model needs id and tags and takes its author from the id when none
 * is given. A dataset needs id, author and tags, and keeps downloads beside them.
 */
#include "hub/record_decoders.h"

#include <gtest/gtest.h>

#include <string>

#include "hub/hub_fixtures.h"

namespace kv::hub {
namespace {

// Unknown keys like "_id" and "modelId" are skipped. "gpt2" has no '/', so its author is empty.
// The missing description gives "".
TEST(ModelDecoding, RealListTakesTheAuthorFromTheId) {
    const auto models = decode_models(test::kRealModelList);
    ASSERT_TRUE(models) << models.error();
    ASSERT_EQ(models->size(), 2u);
    EXPECT_EQ((*models)[0],
              (HuggingFaceModel{"meta-llama/Meta-Llama-3-8B",
                                "meta-llama",
                                1734467,
                                6021,
                                {"transformers", "safetensors", "llama", "text-generation", "en"},
                                "text-generation",
                                ""}));
    EXPECT_EQ((*models)[1], (HuggingFaceModel{"gpt2", "", 0, 2811, {}, std::nullopt, ""}))
        << "an id without an owner gives an empty author";
}

TEST(ModelDecoding, AbsentAndNullMembersFollowTheirRules) {
    // A given author is kept even when it differs from the id's owner. Null downloads, likes and
    // pipeline_tag give nullopt, but a null description fails, as the bad list below shows.
    const auto models = decode_models(R"([
        {"id": "a/b", "author": "someone-else", "downloads": null, "likes": null,
         "tags": ["x"], "pipeline_tag": null, "description": "About b."},
        {"id": "c/d", "tags": []}
    ])");
    ASSERT_TRUE(models) << models.error();
    EXPECT_EQ(
        (*models)[0],
        (HuggingFaceModel{
            "a/b", "someone-else", std::nullopt, std::nullopt, {"x"}, std::nullopt, "About b."}))
        << "a given author is kept as it is";
    EXPECT_EQ((*models)[1],
              (HuggingFaceModel{"c/d", "c", std::nullopt, std::nullopt, {}, std::nullopt, ""}));
}

// Each object alone in the list must fail the search.
TEST(ModelDecoding, BadObjectsFail) {
    // Each object is wrapped in brackets before decoding. The list covers a missing, null or
    // non-string id, a null or non-string author, missing, null or non-array tags, a non-string
    // tag, negative, fractional or string counts, a non-string pipeline_tag, a null description,
    // repeated keys and a non-object element.
    const char* bad[] = {
        R"({"tags": []})",
        R"({"id": null, "tags": []})",
        R"({"id": 7, "tags": []})",
        R"({"id": "a/b", "author": null, "tags": []})",
        R"({"id": "a/b", "author": 3, "tags": []})",
        R"({"id": "a/b"})",
        R"({"id": "a/b", "tags": null})",
        R"({"id": "a/b", "tags": [1]})",
        R"({"id": "a/b", "tags": "x"})",
        R"({"id": "a/b", "tags": [], "downloads": -1})",
        R"({"id": "a/b", "tags": [], "downloads": 1.5})",
        R"({"id": "a/b", "tags": [], "downloads": "5"})",
        R"({"id": "a/b", "tags": [], "likes": -3})",
        R"({"id": "a/b", "tags": [], "pipeline_tag": 5})",
        R"({"id": "a/b", "tags": [], "description": null})",
        R"({"id": "a/b", "tags": [], "downloads": 1, "downloads": 2})",
        R"({"id": "a/b", "id": "a/b", "tags": []})",
        R"(5)",
    };
    for (const char* object : bad) {
        const auto models = decode_models(std::string("[") + object + "]");
        EXPECT_FALSE(models) << object;
    }
}

TEST(ModelDecoding, OneBadObjectFailsTheWholeList) {
    // A valid first element does not save a list whose second element lacks tags.
    EXPECT_FALSE(decode_models(R"([{"id": "a/b", "tags": []}, {"id": "c/d"}])"));
    EXPECT_FALSE(decode_models(R"({"id": "a/b", "tags": []})")) << "not an array";
    EXPECT_FALSE(decode_models(R"([{"id": "a/b", "tags": []}] x)")) << "trailing content";
    EXPECT_FALSE(decode_models("")) << "empty body";
}

TEST(DatasetDecoding, RealListAndItsRules) {
    const auto datasets = decode_datasets(test::kRealDatasetList);
    ASSERT_TRUE(datasets) << datasets.error();
    ASSERT_EQ(datasets->size(), 1u);
    EXPECT_EQ((*datasets)[0],
              (HuggingFaceDataset{"Salesforce/wikitext",
                                  "Salesforce",
                                  1091374,
                                  {"task_categories:text-generation", "language:en"}}));

    const auto without_downloads = decode_datasets(
        R"([{"id": "a/b", "author": "a", "tags": [], "likes": "many", "description": null}])");
    ASSERT_TRUE(without_downloads) << without_downloads.error();
    EXPECT_EQ((*without_downloads)[0], (HuggingFaceDataset{"a/b", "a", std::nullopt, {}}))
        << "likes and description are ignored whatever they hold";

    // Tags and author are both required for a dataset, and a negative downloads count fails here
    // as it does for models.
    EXPECT_FALSE(decode_datasets(R"([{"id": "a/b", "author": "a"}])")) << "no tags";
    EXPECT_FALSE(decode_datasets(R"([{"id": "a/b", "tags": []}])"))
        << "a dataset's author is required";
    EXPECT_FALSE(decode_datasets(R"([{"id": "a/b", "author": "a", "tags": [], "downloads": -2}])"));
}

}  // namespace
}  // namespace kv::hub
