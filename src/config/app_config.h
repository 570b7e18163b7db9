#pragma once
// The persisted settings and their file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/api_error.h"
#include "common/result.h"

namespace kv::config {

// Address of the operator's website; the Cloud tab opens this same address.
inline constexpr std::string_view kSiteUrl = "https://korvendale.ai";
inline constexpr std::string_view kDefaultCoreUrl = "http://127.0.0.1:7799";
// A settings file holds a few hundred bytes; a longer one is not read (it
// counts as unreadable), and settings that would need one are not saved.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{64} * 1024;

enum class LaunchMode { Local, Cloud, Mixed };

// "local", "cloud" or "mixed".
std::string_view stored_name(LaunchMode mode);
// The mode stored under exactly this word (lower case), if any.
std::optional<LaunchMode> launch_mode_from_stored(std::string_view name);

struct AppConfig {
    std::string core_url{kDefaultCoreUrl};
    std::string site_url{kSiteUrl};
    std::string models_dir = "./models";
    std::optional<std::string> hf_token;
    LaunchMode launch_mode = LaunchMode::Local;
    std::string selected_tab = "Status";
    bool dark_theme = true;

    // Reads config.json (and the token from the credential store); any problem
    // gives the defaults, among them a file or folder that is not the user's
    // alone (platform/files.h) and a file longer than kMaxConfigFileBytes.
    // Never fails. The same as load_file, then take_stored_token.
    static AppConfig load();
    // config.json alone: the token as the file holds it, the credential
    // store not asked.
    static AppConfig load_file();

    // Writes config.json and stores or removes the token in the credential
    // store. Fails, touching neither, for settings whose file would be longer
    // than kMaxConfigFileBytes; refuses a file or folder that is not the
    // user's alone.
    static Result<void, ApiError> save(const AppConfig& config);

    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// The token that the credential store holds, taken into `config` as load
// takes it: an entry's text replaces the token of the file, an entry that
// cannot be read (its keyring stays locked) leaves no token, and with no
// entry the file's token stays.
void take_stored_token(AppConfig& config);

// {APPDATA or "."}/korvendale-desktop/config.json; creates the folder, which
// others may not write to.
std::filesystem::path config_path();

}  // namespace kv::config
