/*
 * Opens a shared library by file name and fills a table of function pointers from its symbols, so
 * that GLib, GIO and libsecret are reached only through these tables. bind_gio fills the GLib and
 * GIO part of a table. load_secret_library calls bind_gio on the libsecret file, then binds
 * libsecret's own functions from the same library. gio_library() and secret_library() each load
 * their file once, at their first call, and return the same outcome, table or error, at every
 * later call.
 */
#include "platform/gio_library.h"

#include "platform/shared_library.h"

namespace kv::platform {
namespace {

Result<void, std::string> bind_gio(const SharedLibrary& library, GioLibrary& gio) {
    // All the binds in the list run before all_bound sees their results, so one missing symbol
    // does not stop the others from being looked up.
    return all_bound({
        library.bind(gio.free, "g_free"),
        library.bind(gio.error_free, "g_error_free"),
        library.bind(gio.markup_escape_text, "g_markup_escape_text"),
        library.bind(gio.hash_table_unref, "g_hash_table_unref"),
        library.bind(gio.list_append, "g_list_append"),
        library.bind(gio.list_length, "g_list_length"),
        library.bind(gio.list_free, "g_list_free"),
        library.bind(gio.list_free_full, "g_list_free_full"),
        library.bind(gio.variant_builder_init, "g_variant_builder_init"),
        library.bind(gio.variant_builder_add, "g_variant_builder_add"),
        library.bind(gio.variant_new, "g_variant_new"),
        library.bind(gio.variant_new_string, "g_variant_new_string"),
        library.bind(gio.variant_new_byte, "g_variant_new_byte"),
        library.bind(gio.variant_unref, "g_variant_unref"),
        library.bind(gio.object_unref, "g_object_unref"),
        library.bind(gio.object_get_data, "g_object_get_data"),
        library.bind(gio.object_set_data, "g_object_set_data"),
        library.bind(gio.type_register_static_simple, "g_type_register_static_simple"),
        library.bind(gio.type_class_peek_parent, "g_type_class_peek_parent"),
        library.bind(gio.cancellable_new, "g_cancellable_new"),
        library.bind(gio.cancellable_cancel, "g_cancellable_cancel"),
        library.bind(gio.io_error_quark, "g_io_error_quark"),
        library.bind(gio.dbus_error_quark, "g_dbus_error_quark"),
        library.bind(gio.bus_get_sync, "g_bus_get_sync"),
        library.bind(gio.dbus_address_get_for_bus_sync, "g_dbus_address_get_for_bus_sync"),
        library.bind(gio.dbus_connection_new_for_address_sync,
                     "g_dbus_connection_new_for_address_sync"),
        library.bind(gio.dbus_connection_close_sync, "g_dbus_connection_close_sync"),
        library.bind(gio.dbus_connection_call_sync, "g_dbus_connection_call_sync"),
    });
}

}  // namespace

Result<GioLibrary, std::string> load_gio_library(const std::string& file) {
    auto library = SharedLibrary::open(file);
    if (!library) {
        // A failure to open the file is passed on with the library's own message.
        return fail(std::move(library.error()));
    }
    // Every pointer starts as nullptr and is set only by a successful bind.
    GioLibrary gio;
    if (auto bound = bind_gio(*library, gio); !bound) {
        return fail(std::move(bound.error()));
    }
    return gio;
}

Result<SecretLibrary, std::string> load_secret_library(const std::string& file) {
    auto library = SharedLibrary::open(file);
    if (!library) {
        return fail(std::move(library.error()));
    }
    SecretLibrary secret;
    // The GIO table inside SecretLibrary is bound through the libsecret handle, not from
    // kGioLibraryFile. The combined result fails if any single bind fails.
    auto bound = all_bound({
        bind_gio(*library, secret.gio),
        library->bind(secret.service_get_type, "secret_service_get_type"),
        library->bind(secret.service_open_sync, "secret_service_open_sync"),
        library->bind(secret.service_search_sync, "secret_service_search_sync"),
        library->bind(secret.service_unlock_sync, "secret_service_unlock_sync"),
        library->bind(secret.service_store_sync, "secret_service_store_sync"),
        library->bind(secret.attributes_build, "secret_attributes_build"),
        library->bind(secret.item_get_locked, "secret_item_get_locked"),
        library->bind(secret.item_get_secret, "secret_item_get_secret"),
        library->bind(secret.item_delete_sync, "secret_item_delete_sync"),
        library->bind(secret.value_new, "secret_value_new"),
        library->bind(secret.value_get, "secret_value_get"),
        library->bind(secret.value_unref, "secret_value_unref"),
    });
    if (!bound) {
        return fail(std::move(bound.error()));
    }
    return secret;
}

const Result<GioLibrary, std::string>& gio_library() {
    // A function-local static is initialised once, even when the first calls come from several
    // threads at the same time. A failed load is kept as well, so it is never retried.
    static const Result<GioLibrary, std::string> loaded = load_gio_library(kGioLibraryFile);
    return loaded;
}

const Result<SecretLibrary, std::string>& secret_library() {
    // This is independent of gio_library(), so each accessor loads its own file at its own first
    // call.
    static const Result<SecretLibrary, std::string> loaded =
        load_secret_library(kSecretLibraryFile);
    return loaded;
}

}  // namespace kv::platform
