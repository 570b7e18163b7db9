#pragma once
// The per-user credential store (libsecret on Linux, Credential Manager on Windows).

#include <chrono>
#include <optional>
#include <string>

#include "common/result.h"

namespace kv::platform {

// How long one call may wait for the store (on Linux, where a keyring daemon
// that does not answer would otherwise hold the caller for D-Bus's time-outs);
// a call cut short there fails. While the system's prompt to unlock a keyring
// is shown, the call waits for the user instead, up to kCredentialPromptLimit.
inline constexpr std::chrono::seconds kCredentialCallLimit{5};
inline constexpr std::chrono::seconds kCredentialPromptLimit{300};

struct CredentialError {
    std::string text;  // names the store, and why it failed
};

// The entry's secret; nullopt when no entry exists or no store is reachable.
// An error when an entry exists that cannot be read (on Linux: its keyring is
// locked and was not unlocked through the system's prompt) or the store fails,
// so that "no entry" is never mistaken for "an entry out of reach".
Result<std::optional<std::string>, CredentialError> read_credential(const std::string& service,
                                                                    const std::string& account);
// Creates or replaces the entry. A locked keyring is unlocked through the
// system's prompt first; when it stays locked the write fails. With no store
// to reach, the write fails and the error says so.
Result<void, CredentialError> write_credential(const std::string& service,
                                               const std::string& account,
                                               const std::string& secret);
// Removing an entry that does not exist is success. A locked entry is
// unlocked through the system's prompt and removed; when it stays locked the
// removal fails, so success always means that no entry is left.
Result<void, CredentialError> delete_credential(const std::string& service,
                                                const std::string& account);

}  // namespace kv::platform
