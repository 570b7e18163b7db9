// Notifications through org.freedesktop.Notifications on the session D-Bus,
// with GIO's D-Bus client. Each notification opens a connection of its own
// for one call and closes it: notifications are rare, and the connection
// that GIO shares in the process (libsecret's, for one) is left alone.
// A bus that would have to be started for the purpose (an "autolaunch:"
// address) is not started: nothing on a new bus would show the notification.
// A service that the bus starts on demand (as lighter desktops install
// theirs) is started by the call.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/notifications_os.h"

namespace kv::platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The desktop entry and icon that the Linux install lays down.
constexpr const char* kAppName = "Korvendale";
constexpr const char* kAppId = "korvendale";

struct GFree {
    void operator()(void* p) const { g_free(p); }
};
struct GUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using GText = std::unique_ptr<char, GFree>;
using Error = std::unique_ptr<GError, ErrorFree>;

bool no_one_answers(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

class GioSink final : public NotificationSink {
  public:
    explicit GioSink(const NotifierOptions& options)
        : timeout_ms_(static_cast<gint>(options.reply_timeout.count())),
          cancellable_(g_cancellable_new()) {}

    // The notification itself draws the eye.
    void ask_attention(NativeWindow) override {}

    NotifyResult deliver(const DesktopNotification& notification, NativeWindow) override {
        GError* raw = nullptr;
        GText address(
            g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancellable_.get(), &raw));
        Error error(raw);
        if (!address || g_str_has_prefix(address.get(), "autolaunch:")) {
            return NotifyResult::NoService;
        }
        raw = nullptr;
        std::unique_ptr<GDBusConnection, GUnref> bus(g_dbus_connection_new_for_address_sync(
            address.get(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable_.get(), &raw));
        error.reset(raw);
        if (!bus) {
            return g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)
                       ? NotifyResult::Failed
                       : NotifyResult::NoService;
        }
        const NotifyResult result = call_notify(bus.get(), notification);
        g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
        return result;
    }

    void cancel() override { g_cancellable_cancel(cancellable_.get()); }

  private:
    NotifyResult call_notify(GDBusConnection* bus, const DesktopNotification& notification) {
        // The body may be read as markup by the service: its text is escaped.
        GText body(g_markup_escape_text(notification.body.c_str(), -1));
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kAppId));
        g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));  // normal
        GVariant* parameters =
            g_variant_new("(susssasa{sv}i)", kAppName, 0U, kAppId, notification.title.c_str(),
                          body.get(), nullptr, &hints, -1);
        GError* raw = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, kService, kPath, kService, "Notify", parameters, G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, timeout_ms_, cancellable_.get(), &raw);
        Error error(raw);
        if (reply != nullptr) {
            g_variant_unref(reply);
            return NotifyResult::Shown;
        }
        return no_one_answers(error.get()) ? NotifyResult::NoService : NotifyResult::Failed;
    }

    gint timeout_ms_;
    std::unique_ptr<GCancellable, GUnref> cancellable_;
};

}  // namespace

std::unique_ptr<NotificationSink> make_notification_sink(const NotifierOptions& options) {
    return std::make_unique<GioSink>(options);
}

}  // namespace kv::platform
