#include "platform/gtk/notification_server.hpp"

namespace vornik::platform::gtk {
namespace {

void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
  VariantPtr capabilities(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr));
  if (capabilities == nullptr) {
    return;
  }
  GVariantIter* iter = nullptr;
  g_variant_get(capabilities.get(), "(as)", &iter);
  OwnedPtr<GVariantIter, g_variant_iter_free> names(iter);
  const gchar* name = nullptr;
  while (g_variant_iter_next(names.get(), "&s", &name)) {
    if (g_strcmp0(name, "body-markup") == 0) {
      static_cast<NotificationsContext*>(data)->body_is_markup = true;
    }
  }
}

void on_gtk_service_known(GObject* source, GAsyncResult* result, gpointer data) {
  VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
  gboolean gtk_service = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply.get(), "(b)", &gtk_service);
  }
  if (gtk_service) {
    return;
  }
  g_dbus_connection_call(G_DBUS_CONNECTION(source), kNotificationsInterface, kNotificationsPath,
                         kNotificationsInterface, "GetCapabilities", nullptr,
                         G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         on_capabilities, data);
}

}  // namespace

// The application's notifications reach a freedesktop notification server, which may read the
// body as markup, unless the desktop has GTK's own notification service or the program runs in
// a sandbox; those take plain text.
void learn_body_markup(NotificationsContext& context, GDBusConnection* bus) {
  if (g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS)) {
    return;
  }
  g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner",
                         g_variant_new("(s)", "org.gtk.Notifications"), G_VARIANT_TYPE("(b)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_gtk_service_known, &context);
}

}  // namespace vornik::platform::gtk
