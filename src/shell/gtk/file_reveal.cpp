#include "shell/gtk/file_reveal.hpp"

#include <gio/gio.h>

namespace vornik::shell::gtk {
namespace {

constexpr const char* file_manager_name = "org.freedesktop.FileManager1";
constexpr const char* file_manager_path = "/org/freedesktop/FileManager1";
constexpr const char* file_manager_interface = "org.freedesktop.FileManager1";
// The bus may have to start the file manager first; allow for a slow start.
constexpr int call_timeout_ms = 60 * 1000;

void on_show_items_done(GObject* source, GAsyncResult* result, gpointer /*data*/) {
  g_autoptr(GError) error = nullptr;
  // Nothing in the answer is of use; it is taken only to be freed.
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  (void)reply;
}

void on_bus_ready(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  g_autofree gchar* uri = static_cast<gchar*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    return;
  }
  const gchar* uris[] = {uri, nullptr};
  // Auto-start stays on: that is what opens the file manager when it is not running yet.
  g_dbus_connection_call(bus, file_manager_name, file_manager_path, file_manager_interface,
                         "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, on_show_items_done,
                         nullptr);
}

}  // namespace

void reveal_in_file_manager(const std::string& canonical_path) {
  g_autoptr(GError) error = nullptr;
  gchar* uri = g_filename_to_uri(canonical_path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    return;
  }
  // The callback takes the text over.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus_ready, uri);
}

}  // namespace vornik::shell::gtk
