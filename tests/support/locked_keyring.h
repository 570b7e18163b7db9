#pragma once
// Locks the default keyring of the test session's Secret Service for one test,
// as a user's login keyring is locked after a screen lock or a start without
// automatic unlocking, and unlocks it again at the end with the session's
// password (KV_TEST_KEYRING_PASSWORD, set by scripts/test-session.sh). The
// session has no prompter that can show, so any prompt to unlock is dismissed.
//
// gnome-keyring's Lock method locks; unlocking without a prompt goes through
// its own UnlockWithMasterPassword, which takes the password as a secret of a
// "plain" session opened on the same connection.

#include <gio/gio.h>

#include <cstdlib>
#include <string>

namespace kv::test {

class LockedKeyring {
  public:
    LockedKeyring() {
        // Without the password the keyring could not be unlocked again.
        if (std::getenv("KV_TEST_KEYRING_PASSWORD") == nullptr) {
            return;
        }
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (bus_ == nullptr) {
            return;
        }
        GVariant* alias = call("org.freedesktop.Secret.Service", "ReadAlias",
                               g_variant_new("(s)", "default"), "(o)");
        if (alias == nullptr) {
            return;
        }
        const char* path = nullptr;
        g_variant_get(alias, "(&o)", &path);
        collection_ = path;
        g_variant_unref(alias);
        GVariant* paths[] = {g_variant_new_object_path(collection_.c_str())};
        GVariant* locked =
            call("org.freedesktop.Secret.Service", "Lock",
                 g_variant_new("(@ao)", g_variant_new_array(G_VARIANT_TYPE_OBJECT_PATH, paths, 1)),
                 "(aoo)");
        if (locked != nullptr) {
            locked_ = true;
            g_variant_unref(locked);
        }
    }

    ~LockedKeyring() {
        if (locked_) {
            unlock();
        }
        if (bus_ != nullptr) {
            g_object_unref(bus_);
        }
    }
    LockedKeyring(const LockedKeyring&) = delete;
    LockedKeyring& operator=(const LockedKeyring&) = delete;

    // True once the default keyring was locked (never without the password).
    bool locked() const { return locked_; }

    // Unlocks it without a prompt; true on success.
    bool unlock() {
        const char* password = std::getenv("KV_TEST_KEYRING_PASSWORD");
        if (password == nullptr || !locked_) {
            return false;
        }
        GVariant* opened = call("org.freedesktop.Secret.Service", "OpenSession",
                                g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
        if (opened == nullptr) {
            return false;
        }
        GVariant* output = nullptr;
        const char* session = nullptr;
        g_variant_get(opened, "(v&o)", &output, &session);
        const std::string text(password);
        GVariant* secret = g_variant_new(
            "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1),
            "text/plain");
        GVariant* unlocked = call(
            "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
            g_variant_new("(o@(oayays))", collection_.c_str(), secret), nullptr);
        g_variant_unref(output);
        g_variant_unref(opened);
        if (unlocked == nullptr) {
            return false;
        }
        g_variant_unref(unlocked);
        locked_ = false;
        return true;
    }

  private:
    GVariant* call(const char* interface, const char* method, GVariant* arguments,
                   const char* reply_type) {
        return g_dbus_connection_call_sync(
            bus_, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
            arguments, reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr,
            G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    }

    GDBusConnection* bus_ = nullptr;
    std::string collection_;
    bool locked_ = false;
};

}  // namespace kv::test
