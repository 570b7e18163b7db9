#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "app/pictographs.h"

namespace kv::app {

// The seven tabs, in the order of the tab row.
enum class Tab { Status, Models, Datasets, Training, Adapters, Settings, Cloud };

struct TabInfo {
    Tab tab;
    std::string_view label;        // text of the tab-row button
    std::string_view stored_name;  // text kept in selected_tab of the configuration
};

inline constexpr std::array<TabInfo, 7> kTabs{{
    {Tab::Status, KV_PICTOGRAPH_CHART " Status", "Status"},
    {Tab::Models, KV_PICTOGRAPH_ROBOT " Models", "Models"},
    {Tab::Datasets, KV_PICTOGRAPH_BOOKS " Datasets", "Datasets"},
    {Tab::Training, KV_PICTOGRAPH_GEAR " Fine-tune", "Training"},
    {Tab::Adapters, KV_PICTOGRAPH_WRENCH " Adapters", "Adapters"},
    {Tab::Settings, KV_PICTOGRAPH_GEAR " Settings", "Settings"},
    {Tab::Cloud, KV_PICTOGRAPH_CLOUD " Cloud", "Cloud"},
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
