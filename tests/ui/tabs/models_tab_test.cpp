// The whole Models tab through the headless harness: the hub results above
// and the local models below share the tab's height, so both stay in sight.

#include "ui/tabs/models_tab.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/gateway_app.h"
#include "app/models_state.h"
#include "support/test_server.h"
#include "support/ui_harness.h"
#include "ui/tabs/datasets_tab.h"

namespace kv {
namespace {

using test::UiHarness;

// A window's size in points and the pixels per point.
struct Window {
    ui::Extent points;
    float scale;
};
const Window kWindows[] = {{{1200, 800}, 1.0f}, {{800, 600}, 1.0f}, {{1200, 800}, 2.0f}};

std::string at(const Window& w) {
    return std::to_string(w.points.width) + "x" + std::to_string(w.points.height) + " at " +
           std::to_string(w.scale);
}

// The results of a search as the hub gives them (20 at most), each with a
// description line under its row.
std::vector<hub::HuggingFaceModel> twenty_results() {
    std::vector<hub::HuggingFaceModel> results;
    for (int i = 0; i < 20; ++i) {
        const std::string id = "org/result-" + std::to_string(i);
        results.push_back({id,
                           "org",
                           1000u + static_cast<unsigned>(i),
                           std::nullopt,
                           {},
                           std::nullopt,
                           "A model of the search, number " + std::to_string(i)});
    }
    return results;
}

const ui::DrawnItem* find_label(const ui::FrameRecord& record, const std::string& text) {
    for (const ui::DrawnItem& item : record.items) {
        if (item.kind == ui::ItemKind::Label && item.text == text) {
            return &item;
        }
    }
    return nullptr;
}

// The label was drawn, its glyphs reached the screen and all of it lies
// inside the window.
void expect_in_sight(const UiHarness& ui, const std::string& text, const Window& w) {
    const ui::DrawnItem* item = find_label(ui.last(), text);
    if (item == nullptr) {
        for (const std::string& line : test::describe(ui.last())) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    ASSERT_NE(item, nullptr) << text << " is not drawn, " << at(w);
    EXPECT_GT(ui.glyph_vertices_in(item->rect), 0) << text << " does not show, " << at(w);
    EXPECT_LE(item->rect.y1, static_cast<float>(w.points.height) * w.scale)
        << text << " lies below the window, " << at(w);
}

// Right after a Download the new local row shows without scrolling, under a
// full page of results, at the usual size, the smallest and at scale 2.
TEST(ModelsTab, ADownloadedModelShowsUnderAFullPageOfResults) {
    for (const Window& w : kWindows) {
        test::TestServer core;
        std::atomic<bool> downloaded{false};
        core.routes().Post("/api/models/download", [&](const auto&, auto& res) {
            downloaded = true;
            res.set_content("{}", "application/json");
        });
        core.routes().Get("/api/models", [&](const auto&, auto& res) {
            res.set_content(downloaded ? R"([{"id":"a","name":"Phi-2"},{"id":"b","name":"Tiny"},)"
                                         R"({"id":"c","name":"result-0","size_mb":12}])"
                                       : R"([{"id":"a","name":"Phi-2"},{"id":"b","name":"Tiny"}])",
                            "application/json");
        });
        core.start();
        app::ModelsState state;
        state.core_url = core.url();
        state.hub_results = twenty_results();
        app::Actions actions;
        UiHarness ui([&] { ui::draw_models_tab(state, actions); }, w.scale, w.points);

        ui.frame();
        ui.frame();  // the areas take their sizes from the frame before
        ui.click("🔄 Refresh");
        ui.frame();
        expect_in_sight(ui, "Tiny", w);
        ui.click("⬇ Download");
        ui.frame();
        ASSERT_TRUE(downloaded) << at(w);
        expect_in_sight(ui, "result-0", w);
        expect_in_sight(ui, "Phi-2", w);
        // The results stay in sight above, scrolled through in their own area.
        expect_in_sight(ui, "📦 org/result-0", w);
        expect_in_sight(ui, "📦 org/result-2", w);
    }
}

// Two long lists: each keeps room for a few rows, the lower one reaches no
// lower than the window, and its last rows are reached by scrolling it.
TEST(ModelsTab, TwoLongListsShareTheHeight) {
    for (const Window& w : kWindows) {
        app::ModelsState state;
        state.hub_results = twenty_results();
        for (int i = 0; i < 200; ++i) {
            state.local_models.push_back({std::to_string(i), "local-" + std::to_string(i),
                                          std::nullopt, std::nullopt, false});
        }
        app::Actions actions;
        UiHarness ui([&] { ui::draw_models_tab(state, actions); }, w.scale, w.points);
        ui.frame();
        ui.frame();
        const ui::FrameRecord& record = ui.frame();
        std::vector<ui::Rect> areas;
        for (const ui::DrawnItem& item : record.items) {
            if (item.kind == ui::ItemKind::ScrollBegin) {
                areas.push_back(item.rect);
            }
        }
        ASSERT_EQ(areas.size(), 2u) << at(w);
        const float row = 27.0f * w.scale;  // a row of framed widgets with its spacing
        for (const ui::Rect& area : areas) {
            EXPECT_GE(area.y1 - area.y0, 3 * row) << at(w);
        }
        EXPECT_LE(areas[1].y1, static_cast<float>(w.points.height) * w.scale) << at(w);
        expect_in_sight(ui, "local-0", w);
        expect_in_sight(ui, "📦 org/result-0", w);
        int local_rows = 0;
        for (const ui::DrawnItem& item : record.items) {
            local_rows += item.text.starts_with("local-") ? 1 : 0;
        }
        EXPECT_LT(local_rows, 40) << "only the rows in sight are drawn, " << at(w);

        ui.scroll(1, -10000.0f);
        expect_in_sight(ui, "local-199", w);
        ui.scroll(0, -10000.0f);
        expect_in_sight(ui, "📦 org/result-19", w);
        expect_in_sight(ui, "  A model of the search, number 19", w);
    }
}

std::vector<ui::Rect> area_rects(const ui::FrameRecord& record) {
    std::vector<ui::Rect> areas;
    for (const ui::DrawnItem& item : record.items) {
        if (item.kind == ui::ItemKind::ScrollBegin) {
            areas.push_back(item.rect);
        }
    }
    return areas;
}

// Back from another tab, the areas have their sizes at once: what another
// tab drew frames ago does not count as what lies below them.
TEST(ModelsTab, BackFromAnotherTabTheAreasKeepTheirSizes) {
    app::AppServices services;
    services.status_probe = [] { return probe::SystemStatus{}; };
    config::AppConfig config;
    config.selected_tab = "Models";
    app::GatewayApp app(config, services);
    app.models_state.hub_results = twenty_results();
    for (int i = 0; i < 30; ++i) {
        app.models_state.local_models.push_back(
            {std::to_string(i), "local-" + std::to_string(i), std::nullopt, std::nullopt, false});
    }
    UiHarness ui(app);
    for (int i = 0; i < 3; ++i) {
        ui.frame();
    }
    const std::vector<ui::Rect> settled = area_rects(ui.frame());
    ASSERT_EQ(settled.size(), 2u);
    ui.click("📊 Status");
    for (int i = 0; i < 3; ++i) {
        ui.frame();
    }
    ui.click("🤖 Models");
    const std::vector<ui::Rect> back = area_rects(ui.last());
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].y0, settled[i].y0) << i;
        EXPECT_EQ(back[i].y1, settled[i].y1) << i;
    }
}

// The Datasets tab's results leave its local section in sight below them.
TEST(DatasetsTabLayout, ResultsLeaveTheLocalDatasetsInSight) {
    for (const Window& w : kWindows) {
        app::DatasetsState state;
        for (int i = 0; i < 20; ++i) {
            state.hub_results.push_back({"org/set-" + std::to_string(i), "org", std::nullopt, {}});
        }
        app::Actions actions;
        UiHarness ui([&] { ui::draw_datasets_tab(state, actions); }, w.scale, w.points);
        ui.frame();
        ui.frame();
        ui.frame();
        expect_in_sight(ui, "No local datasets.", w);
        expect_in_sight(ui, "📦 org/set-0", w);
    }
}

}  // namespace
}  // namespace kv
