// The credential store through libsecret (the freedesktop Secret Service on
// the session bus). An entry is an item of the schema below whose "service"
// and "account" attributes name it; the secret is stored as UTF-8 text.
#include <gio/gio.h>
#include <libsecret/secret.h>

#include <memory>

#include "platform/credentials.h"

namespace kv::platform {
namespace {

const SecretSchema* credential_schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "ai.korvendale.Desktop";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

struct SecretFree {
    void operator()(gchar* secret) const { secret_password_free(secret); }
};
using SecretHandle = std::unique_ptr<gchar, SecretFree>;

CredentialError error_of(const ErrorHandle& error) {
    return {error ? std::string(error->message) : std::string("unknown credential store error")};
}

// No session bus, or no Secret Service on it: there is no store to hold an entry.
bool store_unreachable(const ErrorHandle& error) {
    if (error && error->domain == G_DBUS_ERROR &&
        (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
         error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return true;
    }
    GError* bus_error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bus_error);
    if (bus == nullptr) {
        ErrorHandle ignored(bus_error);
        return true;
    }
    g_object_unref(bus);
    return false;
}

}  // namespace

std::optional<std::string> read_credential(const std::string& service, const std::string& account) {
    GError* raw_error = nullptr;
    SecretHandle secret(secret_password_lookup_sync(credential_schema(), nullptr, &raw_error,
                                                    "service", service.c_str(), "account",
                                                    account.c_str(), nullptr));
    ErrorHandle error(raw_error);
    if (error || !secret) {
        return std::nullopt;
    }
    return std::string(secret.get());
}

Result<void, CredentialError> write_credential(const std::string& service,
                                               const std::string& account,
                                               const std::string& secret) {
    const std::string item_label = service + " " + account;
    GError* raw_error = nullptr;
    const gboolean stored = secret_password_store_sync(
        credential_schema(), SECRET_COLLECTION_DEFAULT, item_label.c_str(), secret.c_str(), nullptr,
        &raw_error, "service", service.c_str(), "account", account.c_str(), nullptr);
    ErrorHandle error(raw_error);
    if (!stored || error) {
        return fail(error_of(error));
    }
    return {};
}

Result<void, CredentialError> delete_credential(const std::string& service,
                                                const std::string& account) {
    GError* raw_error = nullptr;
    // False without an error means there was no such entry.
    secret_password_clear_sync(credential_schema(), nullptr, &raw_error, "service", service.c_str(),
                               "account", account.c_str(), nullptr);
    ErrorHandle error(raw_error);
    if (error && !store_unreachable(error)) {
        return fail(error_of(error));
    }
    return {};
}

}  // namespace kv::platform
