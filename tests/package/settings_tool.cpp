// Stands in for a user's earlier use of the program in the installer's test:
// saves settings with a hub token as the Settings tab does (config.json under
// %APPDATA%\korvendale-desktop, the token in the Credential Manager), shows
// what the program would load, and removes both afterwards.
//   kv_settings_tool save CORE_URL TOKEN | show | forget
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "config/app_config.h"
#include "platform/credentials.h"

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "save" && argc == 4) {
        kv::config::AppConfig config;
        config.core_url = argv[2];
        config.hf_token = argv[3];
        if (auto saved = kv::config::AppConfig::save(config); !saved) {
            std::fprintf(stderr, "%s\n", saved.error().display().c_str());
            return 1;
        }
        return 0;
    }
    if (command == "show" && argc == 2) {
        const bool file = std::filesystem::exists(kv::config::config_path());
        const kv::config::AppConfig config = kv::config::AppConfig::load();
        std::printf("file=%s core_url=%s token=%s\n", file ? "yes" : "no", config.core_url.c_str(),
                    config.hf_token.value_or("<none>").c_str());
        return 0;
    }
    if (command == "forget" && argc == 2) {
        std::error_code ignored;
        std::filesystem::remove_all(kv::config::config_path().parent_path(), ignored);
        return kv::platform::delete_credential("korvendale-desktop", "hf_token") ? 0 : 1;
    }
    std::fprintf(stderr, "usage: kv_settings_tool save CORE_URL TOKEN | show | forget\n");
    return 2;
}
