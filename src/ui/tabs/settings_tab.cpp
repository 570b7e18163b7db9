/*
 * Draws the Settings tab: four labelled fields, the token one masked, three launch-mode radio
 * buttons and a Save button. The fields and radios edit the SettingsState in place; the config is
 * only handed to the actions with the state when Save is pressed, and the saved and error messages
 * follow the button.
 */
#include "ui/tabs/settings_tab.h"

#include "ui/widgets.h"

namespace kv::ui {
namespace {

// One form row: the label through the FormLabels, then a single-line field that edits `buffer`.
void labelled_field(const FormLabels& form, std::string_view text, std::string_view id,
                    std::string& buffer) {
    Row row;
    form.label(text);
    text_field(id, buffer);
}

// Shown selected while `mode` equals `value`; a click sets `mode` to `value`, so the next frame
// marks this choice instead.
void launch_mode_choice(config::LaunchMode& mode, config::LaunchMode value, std::string_view text) {
    if (radio(text, mode == value)) {
        mode = value;
    }
}

}  // namespace

void draw_settings_tab(app::SettingsState& state, config::AppConfig& config,
                       app::Actions& actions) {
    heading("⚙️ Settings");
    separator();
    // Built from the same four texts that the rows below pass to form.label.
    const FormLabels form{"Core URL:", "Site URL:", "Models directory:", "HuggingFace token:"};
    labelled_field(form, "Core URL:", "core_url", state.core_url);
    labelled_field(form, "Site URL:", "site_url", state.site_url);
    labelled_field(form, "Models directory:", "models_dir", state.models_dir);
    {
        // The token row is made by hand because it needs masked_field rather than text_field.
        Row row;
        form.label("HuggingFace token:");
        masked_field("hf_token", state.hf_token);
    }
    separator();
    label("Launch Mode:");
    {
        Row row;
        launch_mode_choice(state.launch_mode, config::LaunchMode::Local, "Local (no auth)");
        launch_mode_choice(state.launch_mode, config::LaunchMode::Cloud, "Cloud (auth required)");
        launch_mode_choice(state.launch_mode, config::LaunchMode::Mixed, "Mixed");
    }
    separator();
    if (button("💾 Save Settings")) {
        actions.save_settings(state, config);
    }
    if (state.saved) {
        colored_label(kGreen, "✅ Saved!");
    }
    if (state.message) {
        colored_label(kRed, *state.message);
    }
}

}  // namespace kv::ui
