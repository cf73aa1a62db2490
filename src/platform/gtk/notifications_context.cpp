/*
 * Builds the one shared record of notification state, hangs it on both the application and the
 * engine context under the same key, and finds it again from a view. The application's entry owns
 * the record, while the engine context's entry is a bare pointer for lookup. A new answer travels
 * from the map to the file, the engine, the notifications on show and the menu, in that order. The
 * lookups of a page, view or window give nothing when there is none to find.
 */
#include "platform/gtk/notifications_context.hpp"

#include <utility>

#include "platform/gtk/notification_answers_file.hpp"
#include "platform/gtk/notification_menu_state.hpp"
#include "platform/gtk/notification_showing.hpp"
#include "web_features/notification_delivery.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kContextKey = "vornik-desktop-notifications";

// The security origins of these hosts, as the engine takes them.
GList* origins_of(const std::string& scheme, const std::vector<std::string>& hosts) {
  // The list and its origins belong to the caller. Prepending reverses the order, so hosts a and b
  // come out as b and a, and no hosts give a null pointer, which is GLib's empty list.
  GList* origins = nullptr;
  for (const std::string& host : hosts) {
    origins = g_list_prepend(origins, webkit_security_origin_new(scheme.c_str(), host.c_str(), 0));
  }
  return origins;
}

}  // namespace

NotificationsContext::NotificationsContext(const AppConfiguration& configuration,
                                           GtkApplication* app, WebKitWebContext* engine_context)
    : config(configuration),
      file(notification_answers_file(configuration.identifier())),
      answers(read_notification_answers(file)),
      application(app),
      context(WEBKIT_WEB_CONTEXT(g_object_ref(engine_context))) {}

NotificationsContext::~NotificationsContext() {
  // GDBus hands out no zero id, so zero here means that nothing was subscribed.
  if (bus != nullptr && token_subscription != 0) {
    g_dbus_connection_signal_unsubscribe(bus, token_subscription);
  }
  for (auto& [id, shown] : engine) {
    // An entry whose page already closed it holds no object, and so has no handlers to take off.
    if (shown.notification) {
      g_signal_handlers_disconnect_by_data(shown.notification.get(), this);
    }
  }
  for (WebKitWebView*& view : views) {
    if (view != nullptr) {
      // GObject matches a weak pointer by the address of the variable, so this must be the list's
      // own slot, taken by reference. Left registered, a view dying later would write null into
      // freed memory.
      g_object_remove_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
    }
  }
}

NotificationsContext* attach_notifications_context(GtkApplication* application,
                                                   WebKitWebContext* engine_context,
                                                   const AppConfiguration& config) {
  auto* context = new NotificationsContext(config, application, engine_context);
  // The application's actions use it, and the application outlives the engine.
  g_object_set_data_full(
      G_OBJECT(application), kContextKey, context,
      +[](gpointer data) { delete static_cast<NotificationsContext*>(data); });
  // Set without a destroy function, so the record is deleted once, through the application's
  // entry.
  g_object_set_data(G_OBJECT(engine_context), kContextKey, context);
  return context;
}

NotificationsContext* notifications_context_of(WebKitWebView* view) {
  return static_cast<NotificationsContext*>(
      g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), kContextKey));
}

std::optional<url::Url> page_of(WebKitWebView* view) {
  const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  auto page = url::parse(uri != nullptr ? uri : "");
  if (!page) {
    return std::nullopt;
  }
  return std::move(page).value();
}

WebKitWebView* first_view(const NotificationsContext& context) {
  for (WebKitWebView* view : context.views) {
    if (view != nullptr) {
      return view;
    }
  }
  return nullptr;
}

GtkWindow* window_of(WebKitWebView* view) {
  GtkRoot* root = view != nullptr ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

void tell_engine_of_answers(NotificationsContext& context) {
  NotificationOrigins origins = notification_origins(context.answers);
  GList* allowed = origins_of(origins.scheme, origins.allowed_hosts);
  GList* denied = origins_of(origins.scheme, origins.denied_hosts);
  webkit_web_context_initialize_notification_permissions(context.context.get(), allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void keep_notification_answer(NotificationsContext& context, const std::string& host,
                              NotificationAnswer answer) {
  // The map changes first because the file and the engine's lists are both made from it. A failed
  // write only warns, and the answer still holds for this run.
  context.answers[host] = answer;
  if (!write_notification_answers(context.file, context.answers)) {
    g_warning("could not keep the notification answer in %s", context.file.path().c_str());
  }
  tell_engine_of_answers(context);
  withdraw_notifications(context, context.showing.answered(host, answer));
  update_notification_menu(context);
}

}  // namespace vornik::platform::gtk
