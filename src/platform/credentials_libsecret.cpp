// The credential store through libsecret (the freedesktop Secret Service on
// the session bus). An entry is an item of the schema below whose "service"
// and "account" attributes name it; the secret is stored as UTF-8 text.
//
// An item in a locked keyring is listed by a search but its secret cannot be
// read without unlocking it through the system's prompt; every call here has
// the entry's locked items unlocked that way, or fails, so that a locked
// entry is never taken for a missing one.
//
// Each call has its own bound (kCredentialCallLimit): a store that does not
// answer (a hung keyring daemon) would otherwise hold the window for the
// D-Bus time-out of 25 seconds per message. The time a prompt is shown is
// the user's, not the store's: while one is up, the call is bounded by
// kCredentialPromptLimit instead, and afterwards it gets its full bound again.
// Prompts are seen through a SecretService of our own type, which libsecret
// asks to show every prompt of the calls made through it.
//
// libsecret, and GLib with it, is loaded at the first call (gio_library.h);
// without it every call fails with an error that says so.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/credentials.h"
#include "platform/gio_library.h"

namespace kv::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// libsecret once loaded: only called after secret_library() succeeded.
const SecretLibrary& libsecret() {
    return *secret_library();
}
const GioLibrary& glib() {
    return secret_library()->gio;
}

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
constexpr const char* kNoBusText =
    "no credential store can be reached: there is no D-Bus session bus, so no Secret Service "
    "(such as gnome-keyring) can keep the token";
constexpr const char* kNoServiceText =
    "no credential store is running: no Secret Service (such as gnome-keyring) is on the session "
    "bus to keep the token";

// Cancels a credential call that runs past its bound, from a thread of its
// own (libsecret's blocking calls run their own main loop, which only a
// cancellable reaches). Without a thread to be had, the call is unbounded.
class CallBound {
  public:
    CallBound()
        : cancellable_(glib().cancellable_new()),
          deadline_(SteadyClock::now() + kCredentialCallLimit) {
        try {
            watcher_ = std::thread([this] { watch(); });
        } catch (const std::system_error&) {
        }
    }
    ~CallBound() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (watcher_.joinable()) {
            watcher_.join();
        }
        glib().object_unref(cancellable_);
    }
    CallBound(const CallBound&) = delete;
    CallBound& operator=(const CallBound&) = delete;

    GCancellable* cancellable() const { return cancellable_; }

    // A prompt is shown: the user's time, bounded by the prompt limit.
    void prompt_shown() { set_deadline(true, kCredentialPromptLimit); }
    // The prompt is gone: the rest of the call gets a full bound.
    void prompt_gone() { set_deadline(false, kCredentialCallLimit); }

    // The failure of a call that was cut short at its bound, if it was.
    std::optional<CredentialError> cut_short() const {
        const std::lock_guard lock(mutex_);
        if (!expired_) {
            return std::nullopt;
        }
        if (expired_in_prompt_) {
            return CredentialError{"the keyring's unlock prompt was not answered within " +
                                   std::to_string(kCredentialPromptLimit.count()) + " seconds"};
        }
        return CredentialError{"the credential store (Secret Service) did not answer within " +
                               std::to_string(kCredentialCallLimit.count()) + " seconds"};
    }

  private:
    void set_deadline(bool in_prompt, std::chrono::seconds limit) {
        {
            const std::lock_guard lock(mutex_);
            in_prompt_ = in_prompt;
            deadline_ = SteadyClock::now() + limit;
        }
        changed_.notify_all();
    }

    void watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (SteadyClock::now() >= deadline_) {
                expired_ = true;
                expired_in_prompt_ = in_prompt_;
                lock.unlock();
                glib().cancellable_cancel(cancellable_);
                return;
            }
            changed_.wait_until(lock, deadline_);
        }
    }

    GCancellable* cancellable_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SteadyClock::time_point deadline_;
    bool in_prompt_ = false;
    bool done_ = false;
    bool expired_ = false;
    bool expired_in_prompt_ = false;
    std::thread watcher_;
};

// The SecretService of our own type: it tells the call's bound (kept on the
// instance) when a prompt is shown and gone.
struct BoundService {
    SecretService parent;
};
struct BoundServiceClass {
    SecretServiceClass parent_class;
};
// The base type's class, whose prompt functions ours wrap.
SecretServiceClass* bound_service_parent_class = nullptr;

constexpr const char* kBoundKey = "kv-call-bound";

// A SecretService is a GObject: its instance begins with one.
GObject* as_object(SecretService* service) {
    return reinterpret_cast<GObject*>(service);
}

CallBound* bound_of(SecretService* service) {
    return static_cast<CallBound*>(glib().object_get_data(as_object(service), kBoundKey));
}

GVariant* prompt_sync(SecretService* self, SecretPrompt* prompt, GCancellable* cancellable,
                      const GVariantType* return_type, GError** error) {
    CallBound* bound = bound_of(self);
    if (bound != nullptr) {
        bound->prompt_shown();
    }
    GVariant* result =
        bound_service_parent_class->prompt_sync(self, prompt, cancellable, return_type, error);
    if (bound != nullptr) {
        bound->prompt_gone();
    }
    return result;
}

// The caller's callback of a prompt, called once the prompt is gone.
struct PromptDone {
    CallBound* bound;
    GAsyncReadyCallback callback;
    gpointer user_data;
};

void on_prompt_done(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PromptDone> done(static_cast<PromptDone*>(data));
    if (done->bound != nullptr) {
        done->bound->prompt_gone();
    }
    done->callback(source, result, done->user_data);
}

void prompt_async(SecretService* self, SecretPrompt* prompt, const GVariantType* return_type,
                  GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data) {
    CallBound* bound = bound_of(self);
    if (bound != nullptr) {
        bound->prompt_shown();
    }
    bound_service_parent_class->prompt_async(self, prompt, return_type, cancellable, on_prompt_done,
                                             new PromptDone{bound, callback, user_data});
}

void bound_service_class_init(gpointer service_class, gpointer) {
    bound_service_parent_class =
        static_cast<SecretServiceClass*>(glib().type_class_peek_parent(service_class));
    auto* base = static_cast<SecretServiceClass*>(service_class);
    base->prompt_sync = prompt_sync;
    base->prompt_async = prompt_async;
}

// Registered once, at the first connection.
GType bound_service_get_type() {
    static const GType type = glib().type_register_static_simple(
        libsecret().service_get_type(), "KvBoundService", sizeof(BoundServiceClass),
        bound_service_class_init, sizeof(BoundService), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

struct ErrorFree {
    void operator()(GError* error) const { glib().error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

struct ObjectUnref {
    void operator()(gpointer object) const { glib().object_unref(object); }
};
using ServiceHandle = std::unique_ptr<SecretService, ObjectUnref>;

struct ValueUnref {
    void operator()(SecretValue* value) const { libsecret().value_unref(value); }
};
using ValueHandle = std::unique_ptr<SecretValue, ValueUnref>;

struct AttributesUnref {
    void operator()(GHashTable* table) const { glib().hash_table_unref(table); }
};
using AttributesHandle = std::unique_ptr<GHashTable, AttributesUnref>;

// A list of items, each holding a reference.
struct ItemList {
    GList* items = nullptr;
    ItemList() = default;
    explicit ItemList(GList* list) : items(list) {}
    ~ItemList() { glib().list_free_full(items, glib().object_unref); }
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ItemList(ItemList&& other) noexcept : items(other.items) { other.items = nullptr; }
    ItemList& operator=(ItemList&&) = delete;
};

AttributesHandle entry_attributes(const std::string& service, const std::string& account) {
    return AttributesHandle(libsecret().attributes_build(
        credential_schema(), "service", service.c_str(), "account", account.c_str(), nullptr));
}

// The failure of a call that ended with `error`: the bound's when it cut
// the call short, the store's own description otherwise.
CredentialError error_of(const CallBound& bound, const ErrorHandle& error) {
    if (auto cut = bound.cut_short()) {
        return std::move(*cut);
    }
    return {"the credential store (Secret Service) failed: " +
            (error ? std::string(error->message) : std::string("unknown error"))};
}

// Why no store can be reached, when that is what `error` means: no session
// bus, or no Secret Service on it.
std::optional<CredentialError> no_store(const CallBound& bound, const ErrorHandle& error) {
    if (bound.cut_short()) {
        return std::nullopt;
    }
    if (error && error->domain == glib().dbus_error_quark() &&
        (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
         error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return CredentialError{kNoServiceText};
    }
    GError* bus_error = nullptr;
    GDBusConnection* bus = glib().bus_get_sync(G_BUS_TYPE_SESSION, bound.cancellable(), &bus_error);
    if (bus == nullptr) {
        const ErrorHandle reason(bus_error);
        if (bound.cut_short()) {
            return std::nullopt;
        }
        return CredentialError{kNoBusText};
    }
    glib().object_unref(bus);
    return std::nullopt;
}

// A connection to the store whose prompts `bound` sees, or why there is
// none: `unreachable` is set when no store can be reached at all.
struct Connection {
    ServiceHandle service;
    std::optional<CredentialError> unreachable;
};
Result<Connection, CredentialError> connect(CallBound& bound) {
    GError* raw_error = nullptr;
    ServiceHandle service(libsecret().service_open_sync(
        bound_service_get_type(), nullptr, SECRET_SERVICE_NONE, bound.cancellable(), &raw_error));
    const ErrorHandle error(raw_error);
    if (!service) {
        if (auto why = no_store(bound, error)) {
            return Connection{nullptr, std::move(why)};
        }
        return fail(error_of(bound, error));
    }
    glib().object_set_data(as_object(service.get()), kBoundKey, &bound);
    return Connection{std::move(service), std::nullopt};
}

// Every item of the entry, locked ones included; `flags` may add
// SECRET_SEARCH_UNLOCK (locked ones are unlocked through the prompt first)
// and SECRET_SEARCH_LOAD_SECRETS. On failure `error` says why.
ItemList search(const Connection& connection, const CallBound& bound, const std::string& service,
                const std::string& account, int flags, ErrorHandle& error) {
    const AttributesHandle attributes = entry_attributes(service, account);
    GError* raw_error = nullptr;
    ItemList items(libsecret().service_search_sync(
        connection.service.get(), credential_schema(), attributes.get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | flags), bound.cancellable(),
        &raw_error));
    error.reset(raw_error);
    return items;
}

bool any_locked(const ItemList& found) {
    for (GList* at = found.items; at != nullptr; at = at->next) {
        if (libsecret().item_get_locked(static_cast<SecretItem*>(at->data))) {
            return true;
        }
    }
    return false;
}

// Has the locked items among `found` unlocked through the system's prompt;
// fails when any stays locked.
Result<void, CredentialError> unlock_items(const Connection& connection, const CallBound& bound,
                                           const ItemList& found) {
    GList* locked = nullptr;
    for (GList* at = found.items; at != nullptr; at = at->next) {
        if (libsecret().item_get_locked(static_cast<SecretItem*>(at->data))) {
            locked = glib().list_append(locked, at->data);
        }
    }
    if (locked == nullptr) {
        return {};
    }
    const guint wanted = glib().list_length(locked);
    GList* unlocked = nullptr;
    GError* raw_error = nullptr;
    const gint count = libsecret().service_unlock_sync(connection.service.get(), locked,
                                                       bound.cancellable(), &unlocked, &raw_error);
    glib().list_free(locked);
    glib().list_free_full(unlocked, glib().object_unref);
    const ErrorHandle error(raw_error);
    if (error) {
        return fail(error_of(bound, error));
    }
    if (count < 0 || static_cast<guint>(count) < wanted) {
        return fail(CredentialError{kLockedText});
    }
    return {};
}

// Why libsecret cannot be used, if it cannot.
std::optional<CredentialError> library_missing() {
    if (const auto& loaded = secret_library(); !loaded) {
        return CredentialError{"the credential store cannot be used: " + loaded.error()};
    }
    return std::nullopt;
}

}  // namespace

Result<std::optional<std::string>, CredentialError> read_credential(const std::string& service,
                                                                    const std::string& account) {
    if (auto missing = library_missing()) {
        return fail(std::move(*missing));
    }
    CallBound bound;
    auto connection = connect(bound);
    if (!connection) {
        return fail(std::move(connection.error()));
    }
    if (connection->unreachable) {
        return std::optional<std::string>();  // no store, so no entry
    }
    ErrorHandle error;
    const ItemList found = search(*connection, bound, service, account,
                                  SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS, error);
    if (error) {
        if (no_store(bound, error)) {
            return std::optional<std::string>();
        }
        return fail(error_of(bound, error));
    }
    for (GList* at = found.items; at != nullptr; at = at->next) {
        if (libsecret().item_get_locked(static_cast<SecretItem*>(at->data))) {
            continue;
        }
        if (const ValueHandle value{
                libsecret().item_get_secret(static_cast<SecretItem*>(at->data))}) {
            gsize length = 0;
            const gchar* bytes = libsecret().value_get(value.get(), &length);
            return std::optional<std::string>(std::string(bytes, length));
        }
    }
    // Nothing read: either there is no entry, or it stayed locked.
    if (any_locked(found)) {
        return fail(CredentialError{kLockedText});
    }
    return std::optional<std::string>();
}

Result<void, CredentialError> write_credential(const std::string& service,
                                               const std::string& account,
                                               const std::string& secret) {
    if (auto missing = library_missing()) {
        return fail(std::move(*missing));
    }
    CallBound bound;
    auto connection = connect(bound);
    if (!connection) {
        return fail(std::move(connection.error()));
    }
    if (connection->unreachable) {
        return fail(std::move(*connection->unreachable));
    }
    // Storing unlocks the default keyring through the prompt on its own, and
    // fails when it stays locked.
    const std::string item_label = service + " " + account;
    const AttributesHandle attributes = entry_attributes(service, account);
    const ValueHandle value(
        libsecret().value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    GError* raw_error = nullptr;
    const gboolean stored = libsecret().service_store_sync(
        connection->service.get(), credential_schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
        item_label.c_str(), value.get(), bound.cancellable(), &raw_error);
    const ErrorHandle error(raw_error);
    if (!stored || error) {
        if (auto why = no_store(bound, error)) {
            return fail(std::move(*why));
        }
        return fail(error_of(bound, error));
    }
    return {};
}

Result<void, CredentialError> delete_credential(const std::string& service,
                                                const std::string& account) {
    if (auto missing = library_missing()) {
        return fail(std::move(*missing));
    }
    CallBound bound;
    auto connection = connect(bound);
    if (!connection) {
        return fail(std::move(connection.error()));
    }
    if (connection->unreachable) {
        return {};  // no store, so no entry
    }
    ErrorHandle error;
    const ItemList found = search(*connection, bound, service, account, 0, error);
    if (error) {
        if (no_store(bound, error)) {
            return {};
        }
        return fail(error_of(bound, error));
    }
    if (auto unlocked = unlock_items(*connection, bound, found); !unlocked) {
        return unlocked;
    }
    for (GList* at = found.items; at != nullptr; at = at->next) {
        GError* raw_error = nullptr;
        const gboolean deleted = libsecret().item_delete_sync(static_cast<SecretItem*>(at->data),
                                                              bound.cancellable(), &raw_error);
        const ErrorHandle delete_error(raw_error);
        if (!deleted || delete_error) {
            return fail(error_of(bound, delete_error));
        }
    }
    return {};
}

}  // namespace kv::platform
