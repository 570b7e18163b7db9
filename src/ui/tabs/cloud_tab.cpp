/*
 * Draws the Cloud tab: a button that asks the actions to open the website, the fixed list of
 * models offered there with their descriptions, and a pointer to the settings. The host shown in
 * the button and above the list is config::kSiteUrl without its scheme.
 */
#include "ui/tabs/cloud_tab.h"

#include <string>
#include <string_view>

#include "config/app_config.h"
#include "ui/widgets.h"

namespace kv::ui {
namespace {

struct CloudModel {
    std::string_view id;
    std::string_view description;
};

// The models offered on the website, in the order they are listed.
constexpr CloudModel cloud_models[] = {
    {"Qwen/Qwen3-Coder-Next", "Code generation, 128K context"},
    {"Qwen/Qwen3-Embedding-0.6B", "Embeddings, 8K context"},
    {"zai-org/GLM-4.7-Flash", "Chat, 128K context"},
};

// The website's host name: its address without the scheme.
constexpr std::string_view site_host() {
    // Without "://" the whole address counts as the host; otherwise the scheme and the three
    // characters of "://" are dropped.
    const auto scheme_end = config::kSiteUrl.find("://");
    return scheme_end == std::string_view::npos ? config::kSiteUrl
                                                : config::kSiteUrl.substr(scheme_end + 3);
}

}  // namespace

void draw_cloud_tab(app::Actions& actions) {
    // Made a string once so that the button text and the heading can be joined with +.
    const std::string host(site_host());
    heading("☁️ Cloud Providers");
    separator();
    label("Models and adapters are managed on the website:");
    if (button("➡ Open " + host)) {
        actions.open_site();
    }
    separator();
    label("Available via " + host + ":");
    for (const CloudModel& model : cloud_models) {
        {
            // The inner braces end the Row before the description, so the description goes on its
            // own line under the icon and the id.
            Row row;
            label("☁️");
            label(model.id);
        }
        label("  " + std::string(model.description));
    }
    separator();
    label("Configure providers in Settings → Cloud mode.");
}

}  // namespace kv::ui
