// The credential store through libsecret (the freedesktop Secret Service on
// the session bus). An entry is an item of the schema below whose "service"
// and "account" attributes name it; the secret is stored as UTF-8 text.
//
// An item in a locked keyring is listed by a search but its secret cannot be
// read, and libsecret's simple calls pass over it: a lookup finds "nothing" and
// a clear removes nothing, both without an error. So every call here looks for
// locked items of the entry itself and has them unlocked through the system's
// prompt, or fails.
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

constexpr const char* kLockedText = "the keyring that holds the entry is locked";

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

struct SecretFree {
    void operator()(gchar* secret) const { secret_password_free(secret); }
};
using SecretHandle = std::unique_ptr<gchar, SecretFree>;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ServiceHandle = std::unique_ptr<SecretService, ObjectUnref>;

// A list of items, each holding a reference.
struct ItemList {
    GList* items = nullptr;
    ItemList() = default;
    explicit ItemList(GList* list) : items(list) {}
    ~ItemList() { g_list_free_full(items, g_object_unref); }
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ItemList(ItemList&& other) noexcept : items(other.items) { other.items = nullptr; }
    ItemList& operator=(ItemList&&) = delete;
};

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

// The service and every item of the entry, locked ones included, found
// without any prompt. No store: nullopt.
struct EntryItems {
    ServiceHandle service;
    ItemList items;
};
Result<std::optional<EntryItems>, CredentialError> find_items(const std::string& service_name,
                                                              const std::string& account) {
    GError* raw_error = nullptr;
    ServiceHandle service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw_error));
    ErrorHandle error(raw_error);
    if (!service) {
        if (store_unreachable(error)) {
            return std::optional<EntryItems>();
        }
        return fail(error_of(error));
    }
    GHashTable* attributes = secret_attributes_build(
        credential_schema(), "service", service_name.c_str(), "account", account.c_str(), nullptr);
    raw_error = nullptr;
    ItemList items(secret_service_search_sync(service.get(), credential_schema(), attributes,
                                              SECRET_SEARCH_ALL, nullptr, &raw_error));
    g_hash_table_unref(attributes);
    error.reset(raw_error);
    if (error) {
        if (store_unreachable(error)) {
            return std::optional<EntryItems>();
        }
        return fail(error_of(error));
    }
    return std::optional<EntryItems>(EntryItems{std::move(service), std::move(items)});
}

// Has the locked items among `found` unlocked through the system's prompt;
// fails when any stays locked.
Result<void, CredentialError> unlock_items(EntryItems& found) {
    GList* locked = nullptr;
    for (GList* at = found.items.items; at != nullptr; at = at->next) {
        if (secret_item_get_locked(SECRET_ITEM(at->data))) {
            locked = g_list_append(locked, at->data);
        }
    }
    if (locked == nullptr) {
        return {};
    }
    const guint wanted = g_list_length(locked);
    GList* unlocked = nullptr;
    GError* raw_error = nullptr;
    const gint count =
        secret_service_unlock_sync(found.service.get(), locked, nullptr, &unlocked, &raw_error);
    g_list_free(locked);
    g_list_free_full(unlocked, g_object_unref);
    ErrorHandle error(raw_error);
    if (error) {
        return fail(error_of(error));
    }
    if (count < 0 || static_cast<guint>(count) < wanted) {
        return fail(CredentialError{kLockedText});
    }
    return {};
}

}  // namespace

Result<std::optional<std::string>, CredentialError> read_credential(const std::string& service,
                                                                    const std::string& account) {
    // The lookup unlocks a locked item through the prompt on its own.
    GError* raw_error = nullptr;
    SecretHandle secret(secret_password_lookup_sync(credential_schema(), nullptr, &raw_error,
                                                    "service", service.c_str(), "account",
                                                    account.c_str(), nullptr));
    ErrorHandle error(raw_error);
    if (secret && !error) {
        return std::optional<std::string>(std::string(secret.get()));
    }
    if (error) {
        if (store_unreachable(error)) {
            return std::optional<std::string>();
        }
        return fail(error_of(error));
    }
    // Nothing read: either there is no entry, or it stayed locked.
    auto found = find_items(service, account);
    if (!found) {
        return fail(std::move(found.error()));
    }
    if (*found) {
        for (GList* at = (*found)->items.items; at != nullptr; at = at->next) {
            if (secret_item_get_locked(SECRET_ITEM(at->data))) {
                return fail(CredentialError{kLockedText});
            }
        }
    }
    return std::optional<std::string>();
}

Result<void, CredentialError> write_credential(const std::string& service,
                                               const std::string& account,
                                               const std::string& secret) {
    // Storing unlocks the default keyring through the prompt on its own, and
    // fails when it stays locked.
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
    auto found = find_items(service, account);
    if (!found) {
        return fail(std::move(found.error()));
    }
    if (!*found) {
        return {};  // no store, so no entry
    }
    if (auto unlocked = unlock_items(**found); !unlocked) {
        return unlocked;
    }
    for (GList* at = (*found)->items.items; at != nullptr; at = at->next) {
        GError* raw_error = nullptr;
        const gboolean deleted =
            secret_item_delete_sync(SECRET_ITEM(at->data), nullptr, &raw_error);
        ErrorHandle error(raw_error);
        if (!deleted || error) {
            return fail(error_of(error));
        }
    }
    return {};
}

}  // namespace kv::platform
