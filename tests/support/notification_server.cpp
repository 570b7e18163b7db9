#include "support/notification_server.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kv::test {

namespace {

// Describes the one exported method. GDBus checks incoming Notify arguments against it, so it must
// match the tuple format unpacked in on_call.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

}  // namespace

struct PrivateSessionBus::Impl {
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
};

PrivateSessionBus::PrivateSessionBus() : impl_(std::make_unique<Impl>()) {
    g_test_dbus_up(impl_->bus);  // sets DBUS_SESSION_BUS_ADDRESS
}

PrivateSessionBus::~PrivateSessionBus() {
    g_test_dbus_down(impl_->bus);  // unsets it
    g_object_unref(impl_->bus);
}

std::string PrivateSessionBus::address() const {
    const char* address = g_test_dbus_get_bus_address(impl_->bus);
    return address != nullptr ? address : "";
}

struct NotificationServer::Impl {
    Answer answer;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool started = false;
    bool owns_name = false;
    std::vector<NotifyCall> calls;
    // Invocations under Answer::Never, each with a reference taken, answered only when serve
    // stops.
    std::vector<GDBusMethodInvocation*> held;

    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (g_strcmp0(method, "Notify") != 0) {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.UnknownMethod", "not here");
            return;
        }
        const gchar* app_name = nullptr;
        guint32 replaces = 0;
        const gchar* icon = nullptr;
        const gchar* summary = nullptr;
        const gchar* body = nullptr;
        GVariant* hints = nullptr;
        gint32 expire = 0;
        // The &s strings are borrowed from parameters and copied into NotifyCall before this
        // returns. The actions array is skipped with a null pointer, and hints is a new reference
        // that is released below.
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app_name, &replaces, &icon, &summary,
                      &body, nullptr, &hints, &expire);
        NotifyCall call{app_name, icon, summary, body, "", expire};
        const gchar* entry = nullptr;
        if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) {
            call.desktop_entry = entry;
        }
        g_variant_unref(hints);
        {
            std::lock_guard lock(self->mutex);
            self->calls.push_back(std::move(call));
        }
        // Notified after the lock is released, so waiters in wait_for_calls can take it at once.
        self->changed.notify_all();
        switch (self->answer) {
            case Answer::Id:
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7U));
                break;
            case Answer::Error:
                g_dbus_method_invocation_return_dbus_error(
                    invocation, "org.freedesktop.DBus.Error.Failed", "refused");
                break;
            // No reply is sent, so the caller runs into its own timeout. The extra reference keeps
            // the invocation alive after this callback.
            case Answer::Never: {
                std::lock_guard lock(self->mutex);
                self->held.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
                break;
            }
        }
    }

    void serve(const std::string& address) {
        // Making context the thread default sends the connection's dispatch and the object's calls
        // through this thread's loop rather than the global default context.
        g_main_context_push_thread_default(context);
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        guint registration = 0;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        bool owned = false;
        if (bus != nullptr && node != nullptr) {
            static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
            registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                                             node->interfaces[0], &vtable, this,
                                                             nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4U),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            if (reply != nullptr) {
                guint32 code = 0;
                g_variant_get(reply, "(u)", &code);
                owned = code == 1;  // the primary owner
                g_variant_unref(reply);
            }
        }
        {
            // Set even when the connection or the name failed, so the constructor always stops
            // waiting.
            std::lock_guard lock(mutex);
            started = true;
            owns_name = owned;
        }
        changed.notify_all();
        if (owned) {
            g_main_loop_run(loop);
        }
        {
            std::lock_guard lock(mutex);
            // Held calls get an error now, so their callers do not wait for a server that is gone.
            for (GDBusMethodInvocation* invocation : held) {
                g_dbus_method_invocation_return_dbus_error(
                    invocation, "org.freedesktop.DBus.Error.Failed", "stopped");
                g_object_unref(invocation);
            }
            held.clear();
        }
        if (registration != 0) {
            g_dbus_connection_unregister_object(bus, registration);
        }
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
        if (bus != nullptr) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        // Callbacks still queued for this thread's context hold references.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
    }
};

NotificationServer::NotificationServer(const std::string& address, Answer answer)
    : impl_(std::make_unique<Impl>()) {
    impl_->answer = answer;
    impl_->thread = std::thread([this, address] { impl_->serve(address); });
    std::unique_lock lock(impl_->mutex);
    // Blocks until serve has published started, so ready() right after construction already gives
    // the final answer.
    impl_->changed.wait(lock, [this] { return impl_->started; });
}

NotificationServer::~NotificationServer() {
    // Quit from inside the loop: a quit made before the loop runs is lost.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        impl_->loop, nullptr);
    g_source_attach(quit, impl_->context);
    g_source_unref(quit);
    impl_->thread.join();
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
}

bool NotificationServer::ready() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->owns_name;
}

std::vector<NotifyCall> NotificationServer::calls() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

bool NotificationServer::wait_for_calls(std::size_t count) const {
    std::unique_lock lock(impl_->mutex);
    // Waits at most ten seconds. Gives false if fewer than count calls have arrived by then.
    return impl_->changed.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return impl_->calls.size() >= count; });
}

}  // namespace kv::test
