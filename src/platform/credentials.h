#pragma once
// The per-user credential store (libsecret on Linux, Credential Manager on Windows).

#include <optional>
#include <string>

#include "common/result.h"

namespace kv::platform {

struct CredentialError {
    std::string text;  // the store's own description of the failure
};

// nullopt when no entry exists or no store is reachable.
std::optional<std::string> read_credential(const std::string& service, const std::string& account);
Result<void, CredentialError> write_credential(const std::string& service,
                                               const std::string& account,
                                               const std::string& secret);
// Removing an entry that does not exist is success.
Result<void, CredentialError> delete_credential(const std::string& service,
                                                const std::string& account);

}  // namespace kv::platform
