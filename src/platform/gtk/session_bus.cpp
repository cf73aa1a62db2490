/*
 * Asks the session bus daemon whether a name has an owner, blocking the caller until the reply
 * comes or the call fails.
 */
#include "platform/gtk/session_bus.hpp"

#include <gio/gio.h>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

bool bus_name_is_taken(const std::string& name) {
  // The process-wide connection, made when the environment was settled.
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) {
    return false;
  }
  VariantPtr reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  // Stays FALSE when the call gives no reply, so a failed query reads the same as a free name.
  gboolean taken = FALSE;
  if (reply) {
    g_variant_get(reply.get(), "(b)", &taken);
  }
  return taken != FALSE;
}

}  // namespace vornik::platform::gtk
