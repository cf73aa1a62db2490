/*
 * Puts an object on the private session bus that answers the notification calls and keeps what
 * arrived in vectors for the tests to read. Calls and signals reach it through the GLib main loop,
 * so the records grow while a test runs that loop, not in between. Each Notify also remembers its
 * sender, and the signals for clicks and closings then go to that client. The constructor
 * registers the object before it asks for the name, so whoever sees the name owned finds the
 * methods already there.
 */
#include "notification_server.hpp"

#include <stdexcept>

#include "support/main_context.hpp"
#include "support/private_session.hpp"

namespace vornik::testing {
namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// GDBus checks a call's method name and argument types against this before on_method runs, which
// is why the fixed format strings there need no checks of their own. A method added here needs its
// own branch there, or it falls into the last one.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "<signal name='ActivationToken'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

}  // namespace

NotificationServer::NotificationServer() {
  // A connection of its own, not GLib's shared one, so the destructor can close it without cutting
  // off other users in the process. The message bus flag makes it register with the bus and get a
  // unique name, which owning a name needs.
  bus_ = g_dbus_connection_new_for_address_sync(
      private_bus_address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (bus_ == nullptr) {
    throw std::runtime_error("no private session bus");
  }
  // No property handlers, because the interface declares no properties.
  static const GDBusInterfaceVTable vtable = {on_method, nullptr, nullptr, {}};
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  object_ = g_dbus_connection_register_object(bus_, kPath, node->interfaces[0], &vtable, this,
                                              nullptr, nullptr);
  // The registration holds its own reference to the interface description, so the parsed node can
  // go.
  g_dbus_node_info_unref(node);
  // The callback comes later, from the main loop run by the wait below. If another connection
  // holds the name, owned_ stays false and the constructor throws.
  name_ = g_bus_own_name_on_connection(
      bus_, kName, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<NotificationServer*>(self)->owned_ = true;
      },
      nullptr, this, nullptr);
  // Neither sender nor object path is given, so an Update from any program on the bus is recorded.
  launcher_ = g_dbus_connection_signal_subscribe(
      bus_, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer self) {
        LauncherUpdate update;
        const gchar* uri = nullptr;
        GVariant* properties = nullptr;
        // The uri is borrowed from the parameters and has to be copied before they go; the
        // dictionary comes as a new reference, released below.
        g_variant_get(parameters, "(&s@a{sv})", &uri, &properties);
        update.app_uri = uri;
        // A missing key, or one of another type, leaves the count at -1.
        g_variant_lookup(properties, "count", "x", &update.count);
        gboolean visible = FALSE;
        // The lookup's own result tells an explicit false from a key that was not sent.
        update.visibility_given = g_variant_lookup(properties, "count-visible", "b", &visible);
        update.count_visible = visible != FALSE;
        g_variant_unref(properties);
        static_cast<NotificationServer*>(self)->updates_.push_back(update);
      },
      this, nullptr);
  if (!run_until([&] { return owned_; })) {
    throw std::runtime_error("the notification service's name was not ours");
  }
}

NotificationServer::~NotificationServer() {
  // The callbacks carry a bare pointer to this object, so they are all withdrawn before the
  // connection closes and the members go.
  g_dbus_connection_signal_unsubscribe(bus_, launcher_);
  g_bus_unown_name(name_);
  g_dbus_connection_unregister_object(bus_, object_);
  g_dbus_connection_close_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
}

void NotificationServer::on_method(GDBusConnection*, const gchar* sender, const gchar*,
                                   const gchar*, const gchar* method, GVariant* parameters,
                                   GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<NotificationServer*>(data);
  std::string name = method;
  if (name == "Notify") {
    NotifyCall call;
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    GVariantIter* actions = nullptr;
    GVariant* hints = nullptr;
    // The strings point into the parameters and are copied below, while the actions iterator and
    // the hints are owned here and freed. The last nullptr skips the timeout.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &call.replaces_id, &icon, &summary,
                  &body, &actions, &hints, nullptr);
    const gchar* hint = nullptr;
    if (g_variant_lookup(hints, "image-path", "&s", &hint)) {
      call.image_path = hint;
    }
    if (g_variant_lookup(hints, "desktop-entry", "&s", &hint)) {
      call.desktop_entry = hint;
    }
    g_variant_unref(hints);
    const gchar* action = nullptr;
    while (g_variant_iter_next(actions, "&s", &action)) {
      call.actions.emplace_back(action);
    }
    g_variant_iter_free(actions);
    call.app_name = app;
    call.app_icon = icon;
    call.summary = summary;
    call.body = body;
    // A replacement keeps its id and does not advance the counter: a first Notify gets 1, one
    // replacing 1 gets 1 again, and the next new one gets 2. Counting starts at 1 because 0 means
    // "replaces nothing".
    call.id = call.replaces_id != 0 ? call.replaces_id : self->next_id_++;
    self->client_ = sender;
    self->notified_.push_back(call);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", call.id));
  } else if (name == "CloseNotification") {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    self->closed_.push_back(id);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Sent after the reply, with the reason code for a closing the client asked for; dismiss()
    // sends the one for the user.
    self->emit("NotificationClosed", g_variant_new("(uu)", id, 3u));
  } else if (name == "GetCapabilities") {
    // Offering "body-markup" is what makes a client escape the body text, and "actions" lets it
    // send the "default" action that click() invokes.
    const gchar* capabilities[] = {"actions", "body", "body-markup", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "recorder", "tests", "1", "1.2"));
  }
}

void NotificationServer::emit(const char* signal, GVariant* parameters) {
  // Before the first Notify there is no client, and a null destination broadcasts the signal. The
  // emission takes over the floating parameters, so callers do not release them.
  g_dbus_connection_emit_signal(bus_, client_.empty() ? nullptr : client_.c_str(), kPath, kName,
                                signal, parameters, nullptr);
}

void NotificationServer::click(std::uint32_t id, const std::string& activation_token) {
  // The bus keeps one sender's messages in order, so the client already holds the token when the
  // action arrives.
  emit("ActivationToken", g_variant_new("(us)", id, activation_token.c_str()));
  emit("ActionInvoked", g_variant_new("(us)", id, "default"));
}

void NotificationServer::dismiss(std::uint32_t id) {
  // Only the signal goes out: closed() lists what clients asked to close, so a dismissal does not
  // show there.
  emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
}

}  // namespace vornik::testing
