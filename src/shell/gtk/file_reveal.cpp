#include "shell/gtk/file_reveal.hpp"

#include <gio/gio.h>

#include <string>
#include <utility>
#include <vector>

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

// Reveals asked for while the bus connection is still being made. GLib makes a first
// connection on a thread of its own, and each waiting request may be told in any order; the
// file manager must see the files in the order they were saved, the last one selected last.
// Main thread only, as every caller is.
struct WaitingReveals {
  bool connecting = false;
  std::vector<std::string> uris;
};

WaitingReveals& waiting_reveals() {
  static WaitingReveals waiting;
  return waiting;
}

void show_item(GDBusConnection* bus, const std::string& uri) {
  const gchar* uris[] = {uri.c_str(), nullptr};
  // Auto-start stays on: that is what opens the file manager when it is not running yet.
  g_dbus_connection_call(bus, file_manager_name, file_manager_path, file_manager_interface,
                         "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, on_show_items_done,
                         nullptr);
}

void on_bus_ready(GObject* /*source*/, GAsyncResult* result, gpointer /*data*/) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  WaitingReveals& waiting = waiting_reveals();
  std::vector<std::string> uris = std::move(waiting.uris);
  waiting = {};
  if (bus == nullptr) {
    return;
  }
  for (const std::string& uri : uris) {
    show_item(bus, uri);
  }
}

}  // namespace

void reveal_in_file_manager(const std::string& canonical_path) {
  g_autoptr(GError) error = nullptr;
  g_autofree gchar* uri = g_filename_to_uri(canonical_path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    return;
  }
  WaitingReveals& waiting = waiting_reveals();
  waiting.uris.emplace_back(uri);
  if (!waiting.connecting) {
    waiting.connecting = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus_ready, nullptr);
  }
}

}  // namespace vornik::shell::gtk
