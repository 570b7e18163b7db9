#pragma once
// The functions of GLib, GObject and GIO (and of libsecret, which is built on
// them) that the credential store and the desktop notifications call, found
// in the libraries when first needed (shared_library.h): GLib's type system
// and GIO are not loaded or started at start, only at the first credential
// call or notification.

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <string>

#include "common/result.h"

namespace kv::platform {

// The libraries' files as the dynamic linker knows them (Debian's
// libglib2.0-0 and libsecret-1-0).
inline constexpr const char* kGioLibraryFile = "libgio-2.0.so.0";
inline constexpr const char* kSecretLibraryFile = "libsecret-1.so.0";

struct GioLibrary {
    decltype(&::g_free) free = nullptr;
    decltype(&::g_error_free) error_free = nullptr;
    decltype(&::g_markup_escape_text) markup_escape_text = nullptr;
    decltype(&::g_hash_table_unref) hash_table_unref = nullptr;
    decltype(&::g_list_append) list_append = nullptr;
    decltype(&::g_list_length) list_length = nullptr;
    decltype(&::g_list_free) list_free = nullptr;
    decltype(&::g_list_free_full) list_free_full = nullptr;
    decltype(&::g_variant_builder_init) variant_builder_init = nullptr;
    decltype(&::g_variant_builder_add) variant_builder_add = nullptr;
    decltype(&::g_variant_new) variant_new = nullptr;
    decltype(&::g_variant_new_string) variant_new_string = nullptr;
    decltype(&::g_variant_new_byte) variant_new_byte = nullptr;
    decltype(&::g_variant_unref) variant_unref = nullptr;
    decltype(&::g_object_unref) object_unref = nullptr;
    decltype(&::g_object_get_data) object_get_data = nullptr;
    decltype(&::g_object_set_data) object_set_data = nullptr;
    decltype(&::g_type_register_static_simple) type_register_static_simple = nullptr;
    decltype(&::g_type_class_peek_parent) type_class_peek_parent = nullptr;
    decltype(&::g_cancellable_new) cancellable_new = nullptr;
    decltype(&::g_cancellable_cancel) cancellable_cancel = nullptr;
    decltype(&::g_io_error_quark) io_error_quark = nullptr;
    decltype(&::g_dbus_error_quark) dbus_error_quark = nullptr;
    decltype(&::g_bus_get_sync) bus_get_sync = nullptr;
    decltype(&::g_dbus_address_get_for_bus_sync) dbus_address_get_for_bus_sync = nullptr;
    decltype(&::g_dbus_connection_new_for_address_sync) dbus_connection_new_for_address_sync =
        nullptr;
    decltype(&::g_dbus_connection_close_sync) dbus_connection_close_sync = nullptr;
    decltype(&::g_dbus_connection_call_sync) dbus_connection_call_sync = nullptr;
};

struct SecretLibrary {
    GioLibrary gio;
    decltype(&::secret_service_get_type) service_get_type = nullptr;
    decltype(&::secret_service_open_sync) service_open_sync = nullptr;
    decltype(&::secret_service_search_sync) service_search_sync = nullptr;
    decltype(&::secret_service_unlock_sync) service_unlock_sync = nullptr;
    decltype(&::secret_service_store_sync) service_store_sync = nullptr;
    decltype(&::secret_attributes_build) attributes_build = nullptr;
    decltype(&::secret_item_get_locked) item_get_locked = nullptr;
    decltype(&::secret_item_get_secret) item_get_secret = nullptr;
    decltype(&::secret_item_delete_sync) item_delete_sync = nullptr;
    decltype(&::secret_value_new) value_new = nullptr;
    decltype(&::secret_value_get) value_get = nullptr;
    decltype(&::secret_value_unref) value_unref = nullptr;
};

// Loads `file` and finds every function of the table in it or in the
// libraries it depends on (libsecret brings GLib, GObject and GIO); the error
// names the file and what is missing.
Result<GioLibrary, std::string> load_gio_library(const std::string& file);
Result<SecretLibrary, std::string> load_secret_library(const std::string& file);

// The libraries of the files above, loaded once, at the first call of each,
// from any thread; or why they cannot be, at every call.
const Result<GioLibrary, std::string>& gio_library();
const Result<SecretLibrary, std::string>& secret_library();

}  // namespace kv::platform
