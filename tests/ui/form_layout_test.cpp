// Where the forms' fields and the error lines are placed, through the
// headless harness.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/settings_state.h"
#include "app/training_state.h"
#include "config/app_config.h"
#include "support/ui_harness.h"
#include "ui/tabs/settings_tab.h"
#include "ui/tabs/training_tab.h"
#include "ui/widgets.h"

namespace kv {
namespace {

// Both plain and password fields count, so the Settings form's password field is checked with the
// rest.
bool is_field(const ui::DrawnItem& item) {
    return item.kind == ui::ItemKind::TextField || item.kind == ui::ItemKind::PasswordField;
}

// Each field starts in one column, right of the label before it on its row.
void expect_one_column(const ui::FrameRecord& record, std::size_t fields, const std::string& form) {
    std::vector<const ui::DrawnItem*> found;
    // The most recent label in drawing order. Each field is checked against it, so a field drawn
    // before any label fails the assertion below.
    const ui::DrawnItem* label = nullptr;
    for (const ui::DrawnItem& item : record.items) {
        if (item.kind == ui::ItemKind::Label) {
            label = &item;
        } else if (is_field(item)) {
            ASSERT_NE(label, nullptr) << form;
            // The label must end left of where the field begins. The two vertical ranges must
            // overlap, which puts them on one row.
            EXPECT_LT(label->rect.x1, item.rect.x0) << form << ": " << label->text;
            EXPECT_GT(label->rect.y1, item.rect.y0) << form << ": " << label->text << " on its row";
            EXPECT_LT(label->rect.y0, item.rect.y1) << form << ": " << label->text << " on its row";
            found.push_back(&item);
        }
    }
    ASSERT_EQ(found.size(), fields) << form;
    // Every field must start at exactly the x0 of the first field found, with no tolerance for
    // rounding.
    for (const ui::DrawnItem* field : found) {
        EXPECT_EQ(field->rect.x0, found.front()->rect.x0) << form << ": " << field->id;
    }
}

TEST(FormLayout, TheFieldsOfAFormStartInOneColumn) {
    // Both scales are checked, so the single column must still hold once every width is doubled.
    for (const float scale : {1.0f, 2.0f}) {
        app::Actions actions;
        config::AppConfig config;
        app::SettingsState settings;
        test::UiHarness settings_ui([&] { ui::draw_settings_tab(settings, config, actions); },
                                    scale);
        expect_one_column(settings_ui.frame(), 4, "Settings at " + std::to_string(scale));

        app::TrainingState training;
        test::UiHarness training_ui([&] { ui::draw_training_tab(training, actions); }, scale);
        expect_one_column(training_ui.frame(), 2, "Fine-tune at " + std::to_string(scale));
    }
}

// A long error line wraps at the window's edge, one label in its colour.
TEST(FormLayout, ALongErrorLineWrapsInsideTheWindow) {
    const std::string error =
        "Could not save settings: cannot write /home/someone/.config/korvendale-desktop/"
        "a/very/long/path/that/goes/on/and/on/config.json.tmp: No space left on device "
        "(the disk holding the configuration folder is full)";
    // The harness window here is 800 by 600 at scale 1. The edge the line must wrap at is
    // therefore x = 800.
    test::UiHarness ui([&] { ui::colored_label(ui::kRed, error); }, 1.0f, {800, 600});
    const ui::FrameRecord& record = ui.frame();
    ASSERT_EQ(record.items.size(), 1u);
    const ui::DrawnItem& line = record.items[0];
    EXPECT_EQ(line.text, error);
    EXPECT_EQ(line.color, ui::kRed);
    EXPECT_LE(line.rect.x1, 800.0f);
    // With 13 as the limit, the label must be taller than 26 pixels. The test's message reads this
    // as the text having wrapped onto more than one line.
    EXPECT_GT(line.rect.y1 - line.rect.y0, 2 * 13.0f) << "on more lines than one";
    // The test counts glyph vertices in a band that starts 20 pixels below the label's top and
    // stays within the 800-pixel width. A nonzero count shows that the wrapped text is drawn on
    // the lines below the first, not clipped away.
    EXPECT_GT(ui.glyph_vertices_in({0, line.rect.y0 + 20, 800, line.rect.y1}), 0)
        << "the rest shows on the lines below";
}

}  // namespace
}  // namespace kv
