// Notifications through org.freedesktop.Notifications on the session D-Bus,
// with GIO's D-Bus client. Each notification opens a connection of its own
// for one call and closes it: notifications are rare, and the connection
// that GIO shares in the process (libsecret's, for one) is left alone.
// A bus that would have to be started for the purpose (an "autolaunch:"
// address) is not started: nothing on a new bus would show the notification.
// A service that the bus starts on demand (as lighter desktops install
// theirs) is started by the call. GIO is loaded at the first notification
// (gio_library.h); without it there is no service to show one.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gio_library.h"
#include "platform/notifications_os.h"

namespace kv::platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The desktop entry and icon that the Linux install lays down.
constexpr const char* kAppName = "Korvendale";
constexpr const char* kAppId = "korvendale";

// GIO once loaded: only called after gio_library() succeeded.
const GioLibrary& gio() {
    return *gio_library();
}

struct GFree {
    void operator()(void* p) const { gio().free(p); }
};
struct GUnref {
    void operator()(void* p) const { gio().object_unref(p); }
};
struct ErrorFree {
    void operator()(GError* e) const { gio().error_free(e); }
};
using GText = std::unique_ptr<char, GFree>;
using Error = std::unique_ptr<GError, ErrorFree>;

bool error_is(const GError* error, GQuark domain, int code) {
    return error != nullptr && error->domain == domain && error->code == code;
}

bool no_one_answers(const GError* error) {
    const GQuark dbus = gio().dbus_error_quark();
    return error_is(error, dbus, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           error_is(error, dbus, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// A GVariant type from its text, as GLib's G_VARIANT_TYPE gives it unchecked.
const GVariantType* variant_type(const char* text) {
    return reinterpret_cast<const GVariantType*>(text);
}

class GioSink final : public NotificationSink {
  public:
    explicit GioSink(const NotifierOptions& options)
        : timeout_ms_(static_cast<gint>(options.reply_timeout.count())) {}
    ~GioSink() override {
        if (cancellable_ != nullptr) {
            gio().object_unref(cancellable_);
        }
    }
    GioSink(const GioSink&) = delete;
    GioSink& operator=(const GioSink&) = delete;

    // The notification itself draws the eye.
    void ask_attention(NativeWindow) override {}

    NotifyResult deliver(const DesktopNotification& notification, NativeWindow) override {
        if (!gio_library()) {
            return NotifyResult::NoService;
        }
        GCancellable* cancellable = delivery_cancellable();
        GError* raw = nullptr;
        GText address(gio().dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancellable, &raw));
        Error error(raw);
        if (!address || std::string_view(address.get()).starts_with("autolaunch:")) {
            return NotifyResult::NoService;
        }
        raw = nullptr;
        std::unique_ptr<GDBusConnection, GUnref> bus(gio().dbus_connection_new_for_address_sync(
            address.get(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, &raw));
        error.reset(raw);
        if (!bus) {
            return error_is(error.get(), gio().io_error_quark(), G_IO_ERROR_CANCELLED)
                       ? NotifyResult::Failed
                       : NotifyResult::NoService;
        }
        const NotifyResult result = call_notify(bus.get(), notification, cancellable);
        gio().dbus_connection_close_sync(bus.get(), nullptr, nullptr);
        return result;
    }

    void cancel() override {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        if (cancellable_ != nullptr) {
            gio().cancellable_cancel(cancellable_);
        }
    }

  private:
    // The cancellable of every delivery, made at the first (GIO is loaded
    // by then), and cancelled already when cancel() came first.
    GCancellable* delivery_cancellable() {
        const std::lock_guard lock(mutex_);
        if (cancellable_ == nullptr) {
            cancellable_ = gio().cancellable_new();
            if (cancelled_) {
                gio().cancellable_cancel(cancellable_);
            }
        }
        return cancellable_;
    }

    NotifyResult call_notify(GDBusConnection* bus, const DesktopNotification& notification,
                             GCancellable* cancellable) {
        // The body may be read as markup by the service: its text is escaped.
        GText body(gio().markup_escape_text(notification.body.c_str(), -1));
        GVariantBuilder hints;
        gio().variant_builder_init(&hints, variant_type("a{sv}"));
        gio().variant_builder_add(&hints, "{sv}", "desktop-entry",
                                  gio().variant_new_string(kAppId));
        gio().variant_builder_add(&hints, "{sv}", "urgency", gio().variant_new_byte(1));  // normal
        GVariant* parameters =
            gio().variant_new("(susssasa{sv}i)", kAppName, 0U, kAppId, notification.title.c_str(),
                              body.get(), nullptr, &hints, -1);
        GError* raw = nullptr;
        GVariant* reply = gio().dbus_connection_call_sync(
            bus, kService, kPath, kService, "Notify", parameters, variant_type("(u)"),
            G_DBUS_CALL_FLAGS_NONE, timeout_ms_, cancellable, &raw);
        Error error(raw);
        if (reply != nullptr) {
            gio().variant_unref(reply);
            return NotifyResult::Shown;
        }
        return no_one_answers(error.get()) ? NotifyResult::NoService : NotifyResult::Failed;
    }

    gint timeout_ms_;
    std::mutex mutex_;
    bool cancelled_ = false;
    GCancellable* cancellable_ = nullptr;
};

}  // namespace

std::unique_ptr<NotificationSink> make_notification_sink(const NotifierOptions& options) {
    return std::make_unique<GioSink>(options);
}

}  // namespace kv::platform
