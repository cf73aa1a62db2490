/*
 * Turns a click on a desktop notification into a raised window and, where the core says so, a
 * click event for the page. The activation token arrives first as a D-Bus signal and waits in the
 * context; the application's action then takes it and looks the notification up by id. Both
 * handlers keep a pointer to the context, which must outlive them.
 */
#include "platform/gtk/notification_clicks.hpp"

#include <string>

#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/notification_server.hpp"
#include "platform/gtk/notification_showing.hpp"

namespace vornik::platform::gtk {
namespace {

MonotonicTime now() {
  return MonotonicTime(g_get_monotonic_time());
}

void on_clicked(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto& context = *static_cast<NotificationsContext*>(data);
  std::string id = g_variant_get_string(parameter, nullptr);
  auto shown = context.engine.find(id);
  // clicked() comes first so that it hears of every click, even for an id no longer in `engine`.
  // When `tell_page` is true, `shown` is valid and its notification is still open, which the uses
  // below rely on.
  bool tell_page = context.showing.clicked(id) == NotificationClick::RaiseAndTellPage &&
                   shown != context.engine.end() && shown->second.notification;
  GtkWindow* window = window_of(tell_page ? shown->second.view : first_view(context));
  if (window == nullptr) {
    window = gtk_application_get_active_window(context.application);
  }
  std::optional<std::string> token = context.token.take(now());
  if (window != nullptr) {
    present_window_for_notification(window, token);
  }
  if (tell_page) {
    webkit_notification_clicked(shown->second.notification.get());
  }
}

void on_activation_token(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
  // g_variant_get needs a value of the format's type, so a signal with another signature is
  // dropped.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    return;
  }
  const gchar* token = nullptr;
  // The & borrows the string from `parameters`, so it is not freed here; the notification's number
  // is skipped.
  g_variant_get(parameters, "(u&s)", nullptr, &token);
  static_cast<NotificationsContext*>(data)->token.handed(token, now());
}

}  // namespace

void add_notification_click_action(NotificationsContext& context) {
  ObjectPtr<GSimpleAction> click(
      g_simple_action_new(kNotificationClickAction, G_VARIANT_TYPE_STRING));
  g_signal_connect(click.get(), "activate", G_CALLBACK(on_clicked), &context);
  g_action_map_add_action(G_ACTION_MAP(context.application), G_ACTION(click.get()));
}

void listen_for_activation_tokens(NotificationsContext& context) {
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(context.application));
  // Without a bus nothing is recorded, so a later call can still subscribe; after a subscription
  // further calls do nothing.
  if (bus == nullptr || context.token_subscription != 0) {
    return;
  }
  learn_body_markup(context, bus);
  context.bus = bus;
  context.token_subscription = g_dbus_connection_signal_subscribe(
      bus, nullptr, kNotificationsInterface, "ActivationToken", kNotificationsPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_activation_token, &context, nullptr);
}

}  // namespace vornik::platform::gtk
