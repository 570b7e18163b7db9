// A stand-in Secret Service on the session bus, for the credential tests of
// stores that a real keyring daemon cannot be made to be. It takes the name
// org.freedesktop.secrets, prints "ready" and then, by its argument:
//   hang          answers nothing, ever (a keyring daemon that hangs);
//   prompt MS     holds one locked item, with the secret "from the stand-in",
//                 which the unlock prompt unlocks MS milliseconds after it is
//                 shown (a user typing the keyring's password).
#include <gio/gio.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kService = "/org/freedesktop/secrets";
constexpr const char* kCollection = "/org/freedesktop/secrets/collection/login";
constexpr const char* kItem = "/org/freedesktop/secrets/collection/login/1";
constexpr const char* kPrompt = "/org/freedesktop/secrets/prompt/1";
constexpr const char* kSession = "/org/freedesktop/secrets/session/1";
constexpr const char* kSecret = "from the stand-in";

// Introspection data for the three interfaces. main registers node->interfaces[0], [1] and [2] by
// index, so this order must match its objects table.
constexpr const char* kInterfaces = R"xml(<node>
  <interface name="org.freedesktop.Secret.Service">
    <method name="OpenSession">
      <arg name="algorithm" type="s" direction="in"/>
      <arg name="input" type="v" direction="in"/>
      <arg name="output" type="v" direction="out"/>
      <arg name="result" type="o" direction="out"/>
    </method>
    <method name="SearchItems">
      <arg name="attributes" type="a{ss}" direction="in"/>
      <arg name="unlocked" type="ao" direction="out"/>
      <arg name="locked" type="ao" direction="out"/>
    </method>
    <method name="Unlock">
      <arg name="objects" type="ao" direction="in"/>
      <arg name="unlocked" type="ao" direction="out"/>
      <arg name="prompt" type="o" direction="out"/>
    </method>
    <method name="GetSecrets">
      <arg name="items" type="ao" direction="in"/>
      <arg name="session" type="o" direction="in"/>
      <arg name="secrets" type="a{o(oayays)}" direction="out"/>
    </method>
    <property name="Collections" type="ao" access="read"/>
  </interface>
  <interface name="org.freedesktop.Secret.Item">
    <method name="GetSecret">
      <arg name="session" type="o" direction="in"/>
      <arg name="secret" type="(oayays)" direction="out"/>
    </method>
    <property name="Locked" type="b" access="read"/>
    <property name="Attributes" type="a{ss}" access="read"/>
    <property name="Label" type="s" access="read"/>
    <property name="Created" type="t" access="read"/>
    <property name="Modified" type="t" access="read"/>
  </interface>
  <interface name="org.freedesktop.Secret.Prompt">
    <method name="Prompt">
      <arg name="window_id" type="s" direction="in"/>
    </method>
    <method name="Dismiss"/>
    <signal name="Completed">
      <arg name="dismissed" type="b"/>
      <arg name="result" type="v"/>
    </signal>
  </interface>
</node>)xml";

// State shared by every callback through their user-data pointer. bus is used to emit Completed,
// prompt_ms is the unlock delay, and locked turns false only when the prompt completes.
struct StandIn {
    GDBusConnection* bus = nullptr;
    guint prompt_ms = 0;
    bool locked = true;
};

// Returns an object-path array that holds the one item when wanted and is empty otherwise. Callers
// pass opposite flags for the two lists, so the item shows up in exactly one of them.
GVariant* item_paths(bool wanted) {
    GVariantBuilder paths;
    g_variant_builder_init(&paths, G_VARIANT_TYPE("ao"));
    if (wanted) {
        g_variant_builder_add(&paths, "o", kItem);
    }
    return g_variant_builder_end(&paths);
}

// A secret of type (oayays): the session path, empty parameters (the plain algorithm takes none),
// the bytes of kSecret without its terminator, and the content type.
GVariant* secret_of_item() {
    return g_variant_new(
        "(o@ay@ays)", kSession, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kSecret, std::strlen(kSecret), 1),
        "text/plain");
}

// Timer callback for the prompt. It unlocks the item and emits Completed with dismissed set to
// false and the item list as its result; G_SOURCE_REMOVE makes it fire only once.
gboolean complete_prompt(gpointer data) {
    auto* stand_in = static_cast<StandIn*>(data);
    stand_in->locked = false;
    g_dbus_connection_emit_signal(stand_in->bus, nullptr, kPrompt, "org.freedesktop.Secret.Prompt",
                                  "Completed", g_variant_new("(bv)", FALSE, item_paths(true)),
                                  nullptr);
    return G_SOURCE_REMOVE;
}

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* stand_in = static_cast<StandIn*>(data);
    const std::string name = method;
    // Only the plain algorithm is accepted. It answers with an empty string as output and the
    // session path; any other algorithm gets NotSupported.
    if (name == "OpenSession") {
        const gchar* algorithm = nullptr;
        GVariant* input = nullptr;
        g_variant_get(parameters, "(&sv)", &algorithm, &input);
        // The v extraction gives a new reference that must be released, while &s borrows the
        // algorithm string from parameters.
        g_variant_unref(input);
        if (std::strcmp(algorithm, "plain") != 0) {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.NotSupported", "plain only");
            return;
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(vo)", g_variant_new_string(""), kSession));
    } else if (name == "SearchItems") {
        // While locked the item is listed as locked; after the prompt completes it is listed as
        // unlocked.
        g_dbus_method_invocation_return_value(
            invocation,
            g_variant_new("(@ao@ao)", item_paths(!stand_in->locked), item_paths(stand_in->locked)));
    } else if (name == "Unlock") {
        // While locked this returns no unlocked objects plus the prompt path; afterwards it
        // returns the item and "/" as the prompt, meaning that no prompt is needed.
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(@aoo)", item_paths(!stand_in->locked),
                                                            stand_in->locked ? kPrompt : "/"));
    } else if (name == "GetSecrets") {
        GVariantBuilder secrets;
        g_variant_builder_init(&secrets, G_VARIANT_TYPE("a{o(oayays)}"));
        // The item is left out of the map while it is locked, so a locked store yields no secret
        // here.
        if (!stand_in->locked) {
            g_variant_builder_add(&secrets, "{o@(oayays)}", kItem, secret_of_item());
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@a{o(oayays)})", g_variant_builder_end(&secrets)));
    } else if (name == "GetSecret") {
        // Per-item reads return the secret whatever the lock state is.
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(@(oayays))", secret_of_item()));
    } else if (name == "Prompt") {
        // The reply goes out at once, and the delay lives only in the timer. The unlock time
        // therefore falls between the Prompt reply and the Completed signal, not inside any single
        // method call.
        g_timeout_add(stand_in->prompt_ms, complete_prompt, stand_in);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        // Every other method, such as Dismiss, gets an empty reply.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

// Attributes match the service and account that the tests look up. Any property not named here,
// such as Created or Modified, reads as 0.
GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* property, GError**, gpointer data) {
    const auto* stand_in = static_cast<StandIn*>(data);
    const std::string name = property;
    if (name == "Collections") {
        const gchar* collections[] = {kCollection};
        return g_variant_new_objv(collections, 1);
    }
    if (name == "Locked") {
        return g_variant_new_boolean(stand_in->locked);
    }
    if (name == "Attributes") {
        GVariantBuilder attributes;
        g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
        g_variant_builder_add(&attributes, "{ss}", "service", "korvendale-desktop");
        g_variant_builder_add(&attributes, "{ss}", "account", "hf_token");
        return g_variant_builder_end(&attributes);
    }
    if (name == "Label") {
        return g_variant_new_string("korvendale-desktop hf_token");
    }
    return g_variant_new_uint64(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Each failure before "ready" exits with its own code: 2 for bad arguments, 3 for no bus, 4
    // for bad XML, 5 for a failed registration and 6 for a failed name request.
    if (argc < 2) {
        return 2;
    }
    StandIn stand_in;
    GError* error = nullptr;
    stand_in.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (stand_in.bus == nullptr) {
        return 3;
    }
    const std::string mode = argv[1];
    // "prompt" given without a delay falls through to the next test and exits with 2, because it
    // is not "hang" either.
    if (mode == "prompt" && argc > 2) {
        // A delay that is not a number parses as 0, so the prompt then completes on the next
        // main-loop pass.
        stand_in.prompt_ms = static_cast<guint>(std::strtoul(argv[2], nullptr, 10));
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaces, &error);
        if (node == nullptr) {
            return 4;
        }
        // Method calls and property reads are handled, and no set_property handler is given.
        const GDBusInterfaceVTable vtable{on_call, on_property, nullptr, {}};
        const struct {
            const char* path;
            int interface;
        } objects[] = {{kService, 0}, {kItem, 1}, {kPrompt, 2}};
        for (const auto& object : objects) {
            if (g_dbus_connection_register_object(stand_in.bus, object.path,
                                                  node->interfaces[object.interface], &vtable,
                                                  &stand_in, nullptr, &error) == 0) {
                return 5;
            }
        }
    } else if (mode != "hang") {
        return 2;
    }
    // The name is requested only after the objects are registered and before "ready" is printed.
    // In "hang" mode the name is held with no objects behind it.
    GVariant* owned = g_dbus_connection_call_sync(
        stand_in.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (owned == nullptr) {
        return 6;
    }
    g_variant_unref(owned);
    // The flush is needed because stdout is a pipe and so fully buffered; without it the reader
    // waiting on the first line would block.
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "hang") {
        // Stopped, the process reads nothing from the bus: every call to the
        // name waits.
        raise(SIGSTOP);
        return 0;
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The loop never quits, so the process only ends when it is killed.
    g_main_loop_run(loop);
    return 0;
}
