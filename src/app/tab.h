#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kv::app {

// The seven tabs, in the order of the tab row.
enum class Tab { Status, Models, Datasets, Training, Adapters, Settings, Cloud };

struct TabInfo {
    Tab tab;
    std::string_view label;        // text of the tab-row button
    std::string_view stored_name;  // text kept in selected_tab of the configuration
};

inline constexpr std::array<TabInfo, 7> kTabs{{
    {Tab::Status, "📊 Status", "Status"},
    {Tab::Models, "🤖 Models", "Models"},
    {Tab::Datasets, "📚 Datasets", "Datasets"},
    {Tab::Training, "⚙️ Fine-tune", "Training"},
    {Tab::Adapters, "🔧 Adapters", "Adapters"},
    {Tab::Settings, "⚙️ Settings", "Settings"},
    {Tab::Cloud, "☁️ Cloud", "Cloud"},
}};

// Exact, case-sensitive match against the stored names; nullopt for any other text.
constexpr std::optional<Tab> tab_from_stored_name(std::string_view name) {
    for (const auto& info : kTabs) {
        if (info.stored_name == name) {
            return info.tab;
        }
    }
    return std::nullopt;
}

constexpr const TabInfo& tab_info(Tab tab) {
    return kTabs[static_cast<std::size_t>(tab)];
}

}  // namespace kv::app
