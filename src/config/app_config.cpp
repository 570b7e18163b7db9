#include "config/app_config.h"

#include <utility>

#include "config/config_reader.h"
#include "config/config_writer.h"
#include "platform/credentials.h"
#include "platform/files.h"

namespace kv::config {
namespace {

// The one credential entry that holds the hub token.
const std::string kTokenService = "korvendale-desktop";
const std::string kTokenAccount = "hf_token";

}  // namespace

AppConfig AppConfig::load() {
    AppConfig config = load_file();
    take_stored_token(config);
    return config;
}

AppConfig AppConfig::load_file() {
    const std::filesystem::path path = config_path();
    AppConfig config;
    if (auto text = platform::read_own_file(path, kMaxConfigFileBytes)) {
        if (auto read = read_config_text(*text)) {
            config = std::move(*read);
        }
    }
    return config;
}

void take_stored_token(AppConfig& config) {
    // A stored token wins over one left in an older file. So does an entry
    // that exists but cannot be read (its keyring stays locked): the older
    // token is not brought back in its place, and a later save has to reach
    // the entry or fail.
    if (auto token = platform::read_credential(kTokenService, kTokenAccount); !token) {
        config.hf_token.reset();
    } else if (*token) {
        config.hf_token = std::move(**token);
    }
}

Result<void, ApiError> AppConfig::save(const AppConfig& config) {
    const std::filesystem::path path = config_path();
    const std::string text = write_config_text(config);
    if (text.size() > kMaxConfigFileBytes) {
        return fail(ApiError::api("the settings are too long to store: their file would take " +
                                  std::to_string(text.size()) + " bytes, and at most " +
                                  std::to_string(kMaxConfigFileBytes) + " are read back"));
    }

    const auto stored =
        config.hf_token ? platform::write_credential(kTokenService, kTokenAccount, *config.hf_token)
                        : platform::delete_credential(kTokenService, kTokenAccount);
    if (!stored) {
        return fail(ApiError::api(stored.error().text));
    }
    if (auto written = platform::replace_file(path, text); !written) {
        return fail(ApiError::api(std::move(written.error())));
    }
    return {};
}

}  // namespace kv::config
