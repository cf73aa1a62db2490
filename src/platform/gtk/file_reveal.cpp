#include "platform/gtk/file_reveal.hpp"

#include "platform/gtk/gobject_ptr.hpp"
#include "window/file_reveal_timing.hpp"

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

namespace vornik::platform::gtk {
namespace {

constexpr const char* file_manager_name = "org.freedesktop.FileManager1";
constexpr const char* file_manager_path = "/org/freedesktop/FileManager1";
constexpr const char* file_manager_interface = "org.freedesktop.FileManager1";
constexpr int call_timeout_ms = static_cast<int>(kFileManagerAnswerWait.count());

void on_show_items_done(GObject* source, GAsyncResult* result, gpointer /*data*/) {
  // Nothing in the answer is of use; it is taken only to be freed.
  VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
}

// Reveals asked for while the bus connection is still being made. GLib makes a first
// connection on a thread of its own, and each waiting request may be told in any order; the
// file manager must see the files in the order they were saved, the last one selected last.
// Main thread only, as every caller is.
struct Reveal {
  std::string uri;
  std::string startup_id;
};

struct WaitingReveals {
  bool connecting = false;
  std::vector<Reveal> reveals;
};

WaitingReveals& waiting_reveals() {
  static WaitingReveals waiting;
  return waiting;
}

void show_item(GDBusConnection* bus, const Reveal& reveal) {
  const gchar* uris[] = {reveal.uri.c_str(), nullptr};
  // Auto-start stays on: that is what opens the file manager when it is not running yet.
  g_dbus_connection_call(bus, file_manager_name, file_manager_path, file_manager_interface,
                         "ShowItems", g_variant_new("(^ass)", uris, reveal.startup_id.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr,
                         on_show_items_done, nullptr);
}

void on_bus_ready(GObject* /*source*/, GAsyncResult* result, gpointer /*data*/) {
  ObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, nullptr));
  WaitingReveals& waiting = waiting_reveals();
  std::vector<Reveal> reveals = std::move(waiting.reveals);
  waiting = {};
  if (bus == nullptr) {
    return;
  }
  for (const Reveal& reveal : reveals) {
    show_item(bus.get(), reveal);
  }
}

}  // namespace

void reveal_in_file_manager(const std::string& canonical_path, const std::string& startup_id) {
  CharPtr uri(g_filename_to_uri(canonical_path.c_str(), nullptr, nullptr));
  if (uri == nullptr) {
    return;
  }
  WaitingReveals& waiting = waiting_reveals();
  // A startup id is text on the bus: one that is not UTF-8 is left out rather than the call.
  bool sendable =
      g_utf8_validate(startup_id.c_str(), static_cast<gssize>(startup_id.size()), nullptr);
  waiting.reveals.push_back(Reveal{uri.get(), sendable ? startup_id : std::string()});
  if (!waiting.connecting) {
    waiting.connecting = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus_ready, nullptr);
  }
}

std::string startup_id_for_file_manager() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) {
    return {};
  }
  ObjectPtr<GdkAppLaunchContext> launch(gdk_display_get_app_launch_context(display));
  // The id describes the program it is for; the user's file manager when the system names one.
  ObjectPtr<GAppInfo> file_manager(g_app_info_get_default_for_type("inode/directory", FALSE));
  if (file_manager == nullptr) {
    file_manager.reset(g_app_info_create_from_commandline(
        "file-manager", "Files", G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION, nullptr));
  }
  if (file_manager == nullptr) {
    return {};
  }
  CharPtr id(g_app_launch_context_get_startup_notify_id(G_APP_LAUNCH_CONTEXT(launch.get()),
                                                        file_manager.get(), nullptr));
  return id != nullptr ? id.get() : "";
}

}  // namespace vornik::platform::gtk
