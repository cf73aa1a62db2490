/*
 * Turns the page's badge calls and the downloads' progress into D-Bus signals that docks read.
 * Both roads share one LauncherEntry, attached to the application object and made on first use,
 * which remembers what was last sent. A badge call is checked against the page's address and the
 * configuration, then stored, sent and answered. At shutdown, whatever is still visible is hidden
 * again.
 */
#include "platform/gtk/launcher_badge.hpp"

#include <string>

#include "names/shared_names.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/script_messages.hpp"
#include "url/url.hpp"
#include "web_features/app_badge.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kEntryKey = "vornik-launcher-entry";
constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";

// What the docks were last told, for the application.
struct LauncherEntry {
  std::string app_uri;
  LauncherCount shown;
  LauncherProgress progress;
};

// One Update signal from the application's own object, with the properties that changed.
void send_update(GApplication* application, const LauncherEntry& entry,
                 GVariantBuilder* properties) {
  GDBusConnection* bus = g_application_get_dbus_connection(application);
  const char* path = g_application_get_dbus_object_path(application);
  if (bus == nullptr || path == nullptr) {
    // The caller's builder is normally used up by g_variant_new below; on this early return it has
    // to be cleared here, or its contents would leak.
    g_variant_builder_clear(properties);
    return;
  }
  // The null destination broadcasts the signal to whoever listens.
  g_dbus_connection_emit_signal(bus, nullptr, path, kInterface, "Update",
                                g_variant_new("(sa{sv})", entry.app_uri.c_str(), properties),
                                nullptr);
}

// Sends only the two count properties and leaves the bar alone. A visible count of 3 goes out as
// count = int64 3 and count-visible = true.
void tell_docks(GApplication* application, const LauncherEntry& entry) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(entry.shown.count));
  g_variant_builder_add(&properties, "{sv}", "count-visible",
                        g_variant_new_boolean(entry.shown.visible));
  send_update(application, entry, &properties);
}

void tell_docks_progress(GApplication* application, const LauncherEntry& entry) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "progress",
                        g_variant_new_double(entry.progress.progress));
  g_variant_builder_add(&properties, "{sv}", "progress-visible",
                        g_variant_new_boolean(entry.progress.visible));
  send_update(application, entry, &properties);
}

// A count or a bar left on the launcher after quitting would never go away.
void clear_on_quit(GApplication* application, gpointer) {
  auto* entry = static_cast<LauncherEntry*>(g_object_get_data(G_OBJECT(application), kEntryKey));
  if (entry == nullptr || (!entry->shown.visible && !entry->progress.visible)) {
    return;
  }
  // Each part is reset before it is sent, since the senders read the entry. With a count of 3
  // showing and no bar, one signal goes out: count 0, not visible.
  if (entry->shown.visible) {
    entry->shown = LauncherCount{0, false};
    tell_docks(application, *entry);
  }
  if (entry->progress.visible) {
    entry->progress = LauncherProgress{};
    tell_docks_progress(application, *entry);
  }
  if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
    // Emitting only queues the message. Without this blocking flush the process could end before
    // the signals reach the bus.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
}

// One entry per application: the application object owns it and deletes it with itself. The early
// return also keeps the shutdown handler from being connected twice.
LauncherEntry* entry_of(GtkApplication* application, const AppConfiguration& config) {
  auto* entry = static_cast<LauncherEntry*>(g_object_get_data(G_OBJECT(application), kEntryKey));
  if (entry != nullptr) {
    return entry;
  }
  entry = new LauncherEntry{"application://" + config.identifier() + ".desktop", {}, {}};
  g_object_set_data_full(
      G_OBJECT(application), kEntryKey, entry,
      +[](gpointer data) { delete static_cast<LauncherEntry*>(data); });
  g_signal_connect(application, "shutdown", G_CALLBACK(clear_on_quit), nullptr);
  return entry;
}

// A message that is not a string becomes empty text, which parse_badge_call then judges.
std::string text_of(JSCValue* message) {
  CharPtr text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
  return text ? text.get() : "";
}

void on_call(WebKitWebView* view, const AppConfiguration& config, JSCValue* message,
             WebKitScriptMessageReply* reply) {
  // The address comes from the view at the time of the call, not from the message, so the page
  // does not name itself.
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  GtkApplication* application = root != nullptr && GTK_IS_WINDOW(root)
                                    ? gtk_window_get_application(GTK_WINDOW(root))
                                    : nullptr;
  // Stands unless a later step replaces it: for an address that does not parse, a view outside an
  // application's window, and a refusal other than NotACount.
  const char* answer = kBadgeNotAllowed;
  if (page && application != nullptr) {
    auto count = launcher_count_for(page.value(), config, parse_badge_call(text_of(message)));
    if (count) {
      LauncherEntry* entry = entry_of(application, config);
      entry->shown = count.value();
      tell_docks(G_APPLICATION(application), *entry);
      answer = kBadgeOk;
    } else if (count.error() == BadgeRefusal::NotACount) {
      answer = kBadgeTypeError;
    }
  }
  // The answer is made in the message's own script context, and each path through this function
  // sends exactly one.
  ObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message), answer));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

void tell_launcher_progress(GtkApplication* application, const AppConfiguration& config,
                            const LauncherProgress& progress) {
  LauncherEntry* entry = entry_of(application, config);
  // A new entry starts with a default LauncherProgress, so a first call with that same value sends
  // nothing.
  if (entry->progress == progress) {
    return;
  }
  entry->progress = progress;
  tell_docks_progress(G_APPLICATION(application), *entry);
}

void attach_launcher_badge(WebKitWebView* view, const AppConfiguration& config) {
  // The handler keeps its own copy of the configuration, so it does not depend on how long the
  // caller's object lives.
  listen_to_view_messages_with_reply(
      view, kBadgeHandler, kBadgeWorld,
      [view, config](JSCValue* message, WebKitScriptMessageReply* reply) {
        on_call(view, config, message, reply);
      });
}

}  // namespace vornik::platform::gtk
