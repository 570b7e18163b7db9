/*
 * Checks the Datasets tab as lines from the headless harness: the empty start, an error and
 * results drawn from state set directly, and, through a whole application with a fake hub, that
 * searching changes only the datasets state. datasets_tab builds an expected frame by putting a
 * middle block between the fixed search row and the local section.
 */
#include "ui/tabs/datasets_tab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gateway_app.h"
#include "support/fake_hub.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// query fills the field line, which is "field " with nothing after it when empty.
Lines datasets_tab(const Lines& middle, const std::string& query = "") {
    Lines lines = {"heading 📚 Dataset Search — HuggingFace",
                   "row{",
                   "label Search:",
                   "field " + query,
                   "button 🔍 Search",
                   "}row"};
    lines.insert(lines.end(), middle.begin(), middle.end());
    lines.insert(lines.end(),
                 {"separator", "heading 💾 Local Datasets", "label No local datasets."});
    return lines;
}

TEST(DatasetsTab, AtStartAndWithResults) {
    app::DatasetsState state;
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_datasets_tab(state, actions); });
    EXPECT_EQ(test::describe(ui.frame()), datasets_tab({}));

    state.hub_error = "Network error: no response head in time";
    // The second result has no download count, so its row has no ↓ label; the first shows its
    // count unformatted.
    state.hub_results = {{"org/a", "org", 1091374, {}}, {"org/b", "org", std::nullopt, {}}};
    EXPECT_EQ(test::describe(ui.frame()),
              datasets_tab({"label(255,0,0) Network error: no response head in time", "separator",
                            "label Found 2 datasets:", "scroll{", "row{", "label 📦 org/a",
                            "label ↓1091374", "}row", "row{", "label 📦 org/b", "}row", "}scroll"}));
}

// Whole frames of the application: the search touches the Datasets tab's
// state only.
TEST(DatasetsTab, SearchFromTheTabLeavesTheModelsTabAlone) {
    test::FakeHub hub;
    config::AppConfig config;
    config.selected_tab = "Datasets";
    app::AppServices services;
    services.hub = hub.endpoint();
    app::GatewayApp app(config, services);
    app.models_state.query = "kept";
    app.models_state.hub_results = {{"org/m", "org", 3, std::nullopt, {}, std::nullopt, ""}};
    app.models_state.hub_error = "HF API error: 429 Too Many Requests";
    // A copy taken before any click, compared field by field at the end.
    const app::ModelsState models_before = app.models_state;
    test::UiHarness ui(app);

    ui.click("🔍 Search");
    // The first click comes with an empty field and must send nothing.
    EXPECT_TRUE(hub.requests().empty()) << "an empty field searches nothing";

    ui.type_into("dataset_query", "wiki text");
    hub.reply(200, R"([{"id": "Salesforce/wikitext", "author": "Salesforce", "tags": []}])");
    ui.click("🔍 Search");
    ASSERT_EQ(hub.requests().size(), 1u);
    // The space in the query is sent as %20, with a limit of 20 sorted by downloads.
    EXPECT_EQ(hub.requests()[0].target, "/api/datasets?search=wiki%20text&limit=20&sort=downloads");
    ASSERT_EQ(app.datasets_state.hub_results.size(), 1u);

    hub.reply(500, "");
    ui.click("🔍 Search");
    EXPECT_EQ(app.datasets_state.hub_error, "HF API error: 500 Internal Server Error");

    // An empty list clears both the results and the 500 error left by the previous search.
    hub.reply(200, "[]");
    ui.click("🔍 Search");
    EXPECT_TRUE(app.datasets_state.hub_results.empty());
    EXPECT_EQ(app.datasets_state.hub_error, std::nullopt);

    EXPECT_EQ(app.models_state.query, models_before.query);
    EXPECT_EQ(app.models_state.hub_results, models_before.hub_results);
    EXPECT_EQ(app.models_state.hub_error, models_before.hub_error);
}

}  // namespace
}  // namespace kv
