/*
 * Checks the hub search actions against a fake hub, covering what each query sends and how
 * failures and answers change the tab's results and error.
 */
#include "app/search_actions.h"

#include <gtest/gtest.h>

#include "support/fake_hub.h"

namespace kv {
namespace {

using test::FakeHub;

// The smallest bodies the parsers accept, each with one entry.
const char* kOneModel = R"([{"id": "org/new", "downloads": 5, "tags": []}])";
const char* kOneDataset = R"([{"id": "org/data", "author": "org", "tags": []}])";

app::ModelsState models_with_old_result() {
    app::ModelsState state;
    state.hub_results = {hub::HuggingFaceModel{"org/old", "org", 1, {}, {}, {}, "old"}};
    return state;
}

// An empty query sends no request and leaves the state exactly as it was, even a stale error.
TEST(ModelSearchAction, EmptyQueryDoesNothing) {
    FakeHub hub;
    app::ModelsState state = models_with_old_result();
    state.hub_error = "HF API error: 404 Not Found";
    const app::ModelsState before = state;

    app::run_model_search(state, hub.endpoint());
    EXPECT_TRUE(hub.requests().empty());
    EXPECT_EQ(state.hub_results, before.hub_results);
    EXPECT_EQ(state.hub_error, before.hub_error);
}

TEST(ModelSearchAction, BlanksAreSearched) {
    FakeHub hub;
    app::ModelsState state;
    state.query = "  ";
    app::run_model_search(state, hub.endpoint());
    ASSERT_EQ(hub.requests().size(), 1u);
    // Blanks are sent as they are, percent-encoded, along with a fixed limit of 20 and sorting by
    // downloads.
    EXPECT_EQ(hub.requests()[0].target, "/api/models?search=%20%20&limit=20&sort=downloads");
}

// A 404 sets the error and keeps the old result. A success clears the error and replaces the
// results, and an empty array empties them.
TEST(ModelSearchAction, FailureKeepsResultsAndSuccessReplacesThem) {
    FakeHub hub;
    app::ModelsState state = models_with_old_result();
    state.query = "new";

    hub.reply(404, "");
    app::run_model_search(state, hub.endpoint());
    EXPECT_EQ(state.hub_error, "HF API error: 404 Not Found");
    ASSERT_EQ(state.hub_results.size(), 1u);
    EXPECT_EQ(state.hub_results[0].id, "org/old");

    hub.reply(200, kOneModel);
    app::run_model_search(state, hub.endpoint());
    EXPECT_EQ(state.hub_error, std::nullopt);
    ASSERT_EQ(state.hub_results.size(), 1u);
    EXPECT_EQ(state.hub_results[0].id, "org/new");

    hub.reply(200, "[]");
    app::run_model_search(state, hub.endpoint());
    EXPECT_TRUE(state.hub_results.empty()) << "an empty answer empties the list";
}

TEST(DatasetSearchAction, FailureKeepsResultsAndSuccessReplacesThem) {
    FakeHub hub;
    app::DatasetsState datasets;
    datasets.query = "wiki text";
    datasets.hub_results = {hub::HuggingFaceDataset{"org/old", "org", {}, {}}};

    // This entry has no tags field. The dataset parser rejects it, which shows that tags are
    // required.
    hub.reply(200, R"([{"id": "org/data", "author": "org"}])");
    app::run_dataset_search(datasets, hub.endpoint());
    EXPECT_TRUE(datasets.hub_error.has_value()) << "no tags: a parse error";
    EXPECT_EQ(datasets.hub_results[0].id, "org/old") << "earlier results stay";

    hub.reply(200, kOneDataset);
    app::run_dataset_search(datasets, hub.endpoint());
    EXPECT_EQ(datasets.hub_error, std::nullopt);
    ASSERT_EQ(datasets.hub_results.size(), 1u);
    EXPECT_EQ(datasets.hub_results[0].id, "org/data");

    app::DatasetsState empty_query;
    app::run_dataset_search(empty_query, hub.endpoint());
    // The two requests are the two searches above. The default, empty query adds none.
    EXPECT_EQ(hub.requests().size(), 2u) << "an empty query sends nothing";
}

}  // namespace
}  // namespace kv
