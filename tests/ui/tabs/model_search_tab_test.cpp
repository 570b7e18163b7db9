/*
 * Exercises the model search part of the Models tab through the headless harness: the search row
 * alone at start, how an error, download counts and long descriptions are drawn, that only the
 * Search button (not Enter) queries a fake hub, and that a row's Download posts that row's id to a
 * loopback core and then asks for the local list. model builds a hub result with only the fields
 * these tests vary; with_search_row puts the query into the field line and appends the rest of the
 * expected frame. Descriptions are cut at 100 bytes without splitting a UTF-8 character.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app/actions.h"
#include "app/models_state.h"
#include "support/fake_hub.h"
#include "support/test_server.h"
#include "support/ui_harness.h"
#include "ui/tabs/model_search_section.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// Positional fields: the id, an empty second field, the download count and, last, the description;
// the others are left empty or unset.
hub::HuggingFaceModel model(std::string id, std::optional<std::uint64_t> downloads,
                            std::string description = "") {
    return {std::move(id), "", downloads, std::nullopt, {}, std::nullopt, std::move(description)};
}

const Lines kSearchRow = {"heading 🤖 Model Search — HuggingFace",
                          "row{",
                          "label Search:",
                          "field ",
                          "button 🔍 Search",
                          "}row"};

Lines with_search_row(const Lines& rest, const std::string& query = "") {
    Lines lines = kSearchRow;
    // Index 3 is the field line of kSearchRow.
    lines[3] = "field " + query;
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST(ModelSearchSection, AtStartOnlyTheSearchRow) {
    app::ModelsState state;
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_model_search_section(state, actions); });
    EXPECT_EQ(test::describe(ui.frame()), kSearchRow);
}

TEST(ModelSearchSection, ErrorResultsAndDescriptionCuts) {
    // Lengths chosen so a two- or three-byte character straddles or ends at byte 100.
    const std::string x98(98, 'x');
    const std::string x99(99, 'x');
    const std::string x100(100, 'x');
    app::ModelsState state;
    state.hub_error = "HF API error: 429 Too Many Requests";
    // exact is 100 bytes and is shown whole with no dots; long is 101 bytes, cut to 100 and
    // followed by "..."; bare has no count, so no ↓ label and no description line.
    state.hub_results = {
        model("org/exact", 123456789, x100),
        model("org/bare", std::nullopt),
        model("org/long", 0, x100 + "y"),
        // "é" takes bytes 99 and 100: the cut moves back before it.
        model("org/split2", 7, x99 + "\xC3\xA9" + "tail"),
        // "日" takes bytes 98 to 100.
        model("org/split3", 8, x98 + "\xE6\x97\xA5" + "tail"),
        // "é" ends at byte 100: kept whole before the dots.
        model("org/whole", 9, x98 + "\xC3\xA9" + "z"),
    };
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_model_search_section(state, actions); });

    ui.frame();  // the results' area takes its content's height from the first frame
    EXPECT_EQ(test::describe(ui.frame()), with_search_row({
                                              "label(255,0,0) HF API error: 429 Too Many Requests",
                                              "separator",
                                              "label Found 6 models:",
                                              "scroll{",
                                              "row{",
                                              "label 📦 org/exact",
                                              "label ↓123456789",
                                              "button ⬇ Download",
                                              "}row",
                                              "label   " + x100,
                                              "row{",
                                              "label 📦 org/bare",
                                              "button ⬇ Download",
                                              "}row",
                                              "row{",
                                              "label 📦 org/long",
                                              "label ↓0",
                                              "button ⬇ Download",
                                              "}row",
                                              "label   " + x100 + "...",
                                              "row{",
                                              "label 📦 org/split2",
                                              "label ↓7",
                                              "button ⬇ Download",
                                              "}row",
                                              "label   " + x99 + "...",
                                              "row{",
                                              "label 📦 org/split3",
                                              "label ↓8",
                                              "button ⬇ Download",
                                              "}row",
                                              "label   " + x98 + "...",
                                              "row{",
                                              "label 📦 org/whole",
                                              "label ↓9",
                                              "button ⬇ Download",
                                              "}row",
                                              "label   " + x98 + "\xC3\xA9...",
                                              "}scroll",
                                          }));
}

TEST(ModelSearchSection, SearchButtonRunsTheSearchButEnterDoesNot) {
    test::FakeHub hub;
    app::ModelsState state;
    app::AppServices services;
    services.hub = hub.endpoint();
    app::Actions actions(services);
    test::UiHarness ui([&] { ui::draw_model_search_section(state, actions); });

    ui.click("🔍 Search");
    EXPECT_TRUE(hub.requests().empty()) << "an empty field searches nothing";

    // type_into fills the field with this id; Enter then stores the text in state.query but sends
    // nothing.
    ui.type_into("model_query", "llama 3");
    ui.press_key(ImGuiKey_Enter);
    EXPECT_EQ(state.query, "llama 3");
    EXPECT_TRUE(hub.requests().empty()) << "Enter starts nothing";

    // The second result has no downloads but a description, so it gets no ↓ label and a
    // description line under its row.
    hub.reply(200, R"([{"id": "org/a", "downloads": 12, "tags": []},
                       {"id": "org/b", "tags": [], "description": "B."}])");
    ui.click("🔍 Search");
    ASSERT_EQ(hub.requests().size(), 1u);
    // The space is sent as %20, with a limit of 20 sorted by downloads.
    EXPECT_EQ(hub.requests()[0].target, "/api/models?search=llama%203&limit=20&sort=downloads");
    EXPECT_EQ(
        test::describe(ui.frame()),
        with_search_row({"separator", "label Found 2 models:", "scroll{", "row{", "label 📦 org/a",
                         "label ↓12", "button ⬇ Download", "}row", "row{", "label 📦 org/b",
                         "button ⬇ Download", "}row", "label   B.", "}scroll"},
                        "llama 3"));

    // A failure shows in red above the results it leaves in place.
    hub.reply(404, "");
    ui.click("🔍 Search");
    const Lines failed = test::describe(ui.frame());
    // Index 6 is right after the six search-row lines, then a separator, then the old count at 8,
    // which shows the earlier results are kept.
    ASSERT_GT(failed.size(), 8u);
    EXPECT_EQ(failed[6], "label(255,0,0) HF API error: 404 Not Found");
    EXPECT_EQ(failed[8], "label Found 2 models:");

    // An empty answer clears the error and takes the whole results block away.
    hub.reply(200, "[]");
    ui.click("🔍 Search");
    // Nothing follows the search row, not even the separator, and the field keeps the query.
    EXPECT_EQ(test::describe(ui.frame()), with_search_row({}, "llama 3"));
}

TEST(ModelSearchSection, DownloadAsksTheCoreForThatRowsModel) {
    test::TestServer core;
    // Both routes answer 200, so neither the download nor the list afterwards should leave an
    // error.
    core.routes().Post("/api/models/download", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    core.routes().Get("/api/models", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("[]", "application/json");
    });
    core.start();

    app::ModelsState state;
    state.core_url = core.url();
    state.hub_results = {model("org/a", 1), model("org/b", std::nullopt, "B.")};
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_model_search_section(state, actions); });

    // Index 1 picks the second Download button, the row of org/b.
    ui.click("⬇ Download", 1);
    const auto seen = core.requests();
    // The section asks for the local list right after the download, so exactly two requests
    // arrive, in that order.
    ASSERT_EQ(seen.size(), 2u) << "the download, then the local list";
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/api/models/download");
    EXPECT_EQ(seen[0].body, R"({"model_id":"org/b"})");
    EXPECT_EQ(seen[1].target, "/api/models");
    EXPECT_EQ(state.local_error, std::nullopt);
    // Downloading leaves the hub results in place.
    EXPECT_EQ(state.hub_results.size(), 2u) << "the results stay";
}

}  // namespace
}  // namespace kv
