// The credential store on the Windows Credential Manager. An entry is a
// generic credential whose target name joins service and account; the secret
// is stored as its UTF-8 bytes.

// clang-format off
#include <windows.h>
#include <wincred.h>
// clang-format on

#include <memory>
#include <string>

#include "platform/credentials.h"
#include "platform/utf16.h"

namespace kv::platform {
namespace {

// The target is the account, a dot, then the service, in UTF-16; read, write and delete all build
// it here.
std::wstring target_name(const std::string& service, const std::string& account) {
    return to_utf16(account + "." + service);
}

// Deleter that hands a credential returned by CredReadW back to CredFree when its unique_ptr goes
// out of scope.
struct CredentialFree {
    void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

// The last error, with the store named: a user reading only "Element not
// found" would not know what was missing.
CredentialError last_error() {
    // Read first, before any other call can overwrite the thread's last error; callers call this
    // right after the failing Cred function.
    const DWORD code = GetLastError();
    if (code == ERROR_NO_SUCH_LOGON_SESSION) {
        return {
            "no credential store can be reached: the Windows Credential Manager is not "
            "available in this logon session"};
    }
    return {"the credential store (Windows Credential Manager) failed: " + system_error_text(code)};
}

}  // namespace

Result<std::optional<std::string>, CredentialError> read_credential(const std::string& service,
                                                                    const std::string& account) {
    const std::wstring target = target_name(service, account);
    CREDENTIALW* raw = nullptr;
    // On success `raw` points to memory the system allocated, which must go back through CredFree.
    if (CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &raw) == FALSE) {
        // A missing entry is not an error: it reads as an empty optional, while any other failure
        // becomes a CredentialError.
        if (GetLastError() == ERROR_NOT_FOUND) {
            return std::optional<std::string>();
        }
        return fail(last_error());
    }
    std::unique_ptr<CREDENTIALW, CredentialFree> credential(raw);
    // A null blob, as written for an empty secret, reads back as an empty string.
    const auto* bytes = reinterpret_cast<const char*>(credential->CredentialBlob);
    return std::optional<std::string>(
        std::string(bytes, bytes != nullptr ? credential->CredentialBlobSize : 0));
}

Result<void, CredentialError> write_credential(const std::string& service,
                                               const std::string& account,
                                               const std::string& secret) {
    std::wstring target = target_name(service, account);
    std::wstring user = to_utf16(account);
    // A copy, since CredentialBlob takes a non-const pointer into the bytes.
    std::string blob = secret;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    // An empty secret is written as a null blob of size 0.
    credential.CredentialBlob = blob.empty() ? nullptr : reinterpret_cast<BYTE*>(blob.data());
    // Checked before the write so an oversized secret gets a message naming the limit instead of
    // the system's error.
    if (blob.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
        return fail(
            CredentialError{"the credential store (Windows Credential Manager) takes "
                            "secrets of at most " +
                            std::to_string(CRED_MAX_CREDENTIAL_BLOB_SIZE) + " bytes"});
    }
    if (CredWriteW(&credential, 0) == FALSE) {
        return fail(last_error());
    }
    return {};
}

Result<void, CredentialError> delete_credential(const std::string& service,
                                                const std::string& account) {
    const std::wstring target = target_name(service, account);
    // Deleting an entry that is not there succeeds, so deleting twice is harmless.
    if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) == FALSE &&
        GetLastError() != ERROR_NOT_FOUND) {
        return fail(last_error());
    }
    return {};
}

}  // namespace kv::platform
