#pragma once
// The pictographs that begin the program's labels, named in one place. Each is
// a UTF-8 string literal, so that a label is written as one literal:
// KV_PICTOGRAPH_CHART " Status". The font code draws every one of them from
// the start (kLabelPictographs), in colour where the system has a colour face.

#include <array>
#include <string_view>

// clang-format off
#define KV_PICTOGRAPH_CHART     "\U0001F4CA"        // 📊 status
#define KV_PICTOGRAPH_ROBOT     "\U0001F916"        // 🤖 models
#define KV_PICTOGRAPH_BOOKS     "\U0001F4DA"        // 📚 datasets
#define KV_PICTOGRAPH_GEAR      "\u2699\uFE0F"      // ⚙️ fine-tuning, settings
#define KV_PICTOGRAPH_WRENCH    "\U0001F527"        // 🔧 adapters
#define KV_PICTOGRAPH_DISK      "\U0001F4BE"        // 💾 local files, saving
#define KV_PICTOGRAPH_CLOUD     "\u2601\uFE0F"      // ☁️ cloud
#define KV_PICTOGRAPH_REFRESH   "\U0001F504"        // 🔄 refresh
#define KV_PICTOGRAPH_SEARCH    "\U0001F50D"        // 🔍 search
#define KV_PICTOGRAPH_DOWNLOAD  "\u2B07"            // ⬇ download
#define KV_PICTOGRAPH_START     "\u25B6"            // ▶ start
#define KV_PICTOGRAPH_DONE      "\u2705"            // ✅ saved
#define KV_PICTOGRAPH_ROCKET    "\U0001F680"        // 🚀 training started
#define KV_PICTOGRAPH_CLIPBOARD "\U0001F4CB"        // 📋 training log
#define KV_PICTOGRAPH_PACKAGE   "\U0001F4E6"        // 📦 a hub result
#define KV_PICTOGRAPH_FIRE      "\U0001F525"        // 🔥 a loaded model
#define KV_PICTOGRAPH_BOLT      "\u26A1"            // ⚡ a loaded adapter
#define KV_PICTOGRAPH_OPEN      "\u27A1"            // ➡ open the website
// clang-format on

namespace kv::app {

inline constexpr std::array<std::string_view, 18> kLabelPictographs{
    KV_PICTOGRAPH_CHART,  KV_PICTOGRAPH_ROBOT,     KV_PICTOGRAPH_BOOKS,   KV_PICTOGRAPH_GEAR,
    KV_PICTOGRAPH_WRENCH, KV_PICTOGRAPH_DISK,      KV_PICTOGRAPH_CLOUD,   KV_PICTOGRAPH_REFRESH,
    KV_PICTOGRAPH_SEARCH, KV_PICTOGRAPH_DOWNLOAD,  KV_PICTOGRAPH_START,   KV_PICTOGRAPH_DONE,
    KV_PICTOGRAPH_ROCKET, KV_PICTOGRAPH_CLIPBOARD, KV_PICTOGRAPH_PACKAGE, KV_PICTOGRAPH_FIRE,
    KV_PICTOGRAPH_BOLT,   KV_PICTOGRAPH_OPEN,
};

}  // namespace kv::app
