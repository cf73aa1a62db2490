/*
 * Carries page notifications to the desktop and follows them until they are closed, replaced or
 * withdrawn. `engine` maps each desktop id to the engine's object and its view, while `showing`
 * holds the core's state for the same ids, so the two are updated together. A page's close does
 * not remove the desktop notification at once: a timer first gives a replacement time to arrive
 * under the same id.
 */
#include "platform/gtk/notification_showing.hpp"

#include <utility>

#include "web_features/notification_delivery.hpp"

namespace vornik::platform::gtk {
namespace {

// Owned by the timeout source. The id is a copy, since the map entry it came from may be erased
// during the wait.
struct ReplacementWait {
  NotificationsContext* context;
  std::string id;
};

gboolean on_replacement_wait_over(gpointer data) {
  auto& wait = *static_cast<ReplacementWait*>(data);
  // False leaves both the desktop notification and its entry alone, as the core no longer wants
  // this id taken off.
  if (wait.context->showing.replacement_wait_over(wait.id)) {
    g_application_withdraw_notification(G_APPLICATION(wait.context->application), wait.id.c_str());
    wait.context->engine.erase(wait.id);
  }
  return G_SOURCE_REMOVE;
}

// The page's close(), or the engine's when the page goes away.
void on_closed(WebKitNotification* closed, gpointer data) {
  auto& context = *static_cast<NotificationsContext*>(data);
  g_signal_handlers_disconnect_by_data(closed, &context);
  // The signal brings just the object, so its id is found by comparing pointers.
  for (auto& [id, shown] : context.engine) {
    if (shown.notification.get() != closed) {
      continue;
    }
    // The entry stays with an empty notification, so a click during the wait can still raise a
    // window but is not passed to the page.
    shown.notification.reset();
    if (auto wait = context.showing.closed(id)) {
      // The interval is in milliseconds. The destroy function frees the wait when the source ends,
      // whether it ran or was removed.
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, static_cast<guint>(wait->count()), on_replacement_wait_over,
          new ReplacementWait{&context, id},
          +[](gpointer pending) { delete static_cast<ReplacementWait*>(pending); });
    }
    return;
  }
}

PageNotification page_notification_of(WebKitNotification* notification) {
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  const char* tag = webkit_notification_get_tag(notification);
  return {title != nullptr ? title : "", body != nullptr ? body : "", tag != nullptr ? tag : "",
          webkit_notification_get_id(notification)};
}

void send_to_desktop(NotificationsContext& context, const DesktopNotification& desktop) {
  ObjectPtr<GNotification> shown(g_notification_new(desktop.title.c_str()));
  if (desktop.body) {
    const char* body = desktop.body->c_str();
    // A server that reads markup gets an escaped body: in "R&D" the ampersand becomes an entity
    // and is displayed as typed. Other servers would show the entity itself, so they get a plain
    // copy. Either way `text` owns the string.
    CharPtr text(context.body_is_markup ? g_markup_escape_text(body, -1) : g_strdup(body));
    g_notification_set_body(shown.get(), text.get());
  }
  ObjectPtr<GIcon> icon(g_themed_icon_new(desktop.icon.c_str()));
  g_notification_set_icon(shown.get(), icon.get());
  std::string action = std::string("app.") + kNotificationClickAction;
  // The id travels as the action's string target, which is how the click handler learns which
  // notification was meant.
  g_notification_set_default_action_and_target(shown.get(), action.c_str(), "s",
                                               desktop.id.c_str());
  g_application_send_notification(G_APPLICATION(context.application), desktop.id.c_str(),
                                  shown.get());
}

void remember(NotificationsContext& context, WebKitWebView* view, WebKitNotification* notification,
              const DesktopNotification& desktop) {
  auto earlier = context.engine.find(desktop.id);
  if (earlier != context.engine.end() && earlier->second.notification) {
    // Replaced: its closing no longer takes anything off the desktop.
    g_signal_handlers_disconnect_by_data(earlier->second.notification.get(), &context);
  }
  // Takes a reference of its own, because the notification is needed after the signal handler
  // returns. Assigning also releases the one stored earlier under this id.
  context.engine[desktop.id] = EngineNotification{
      ObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification))), view};
  context.showing.shown(desktop.id, desktop.host);
  g_signal_connect(notification, "closed", G_CALLBACK(on_closed), &context);
}

}  // namespace

gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  NotificationsContext* context = notifications_context_of(view);
  // A view without a context shows nothing, yet the signal still counts as handled.
  if (context == nullptr) {
    return TRUE;
  }
  std::optional<DesktopNotification> desktop = notification_to_show(
      page_of(view), context->config, context->answers, page_notification_of(notification));
  if (desktop) {
    send_to_desktop(*context, *desktop);
    remember(*context, view, notification, *desktop);
  }
  return TRUE;
}

void withdraw_notifications(NotificationsContext& context, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    // Done even for an id that `engine` does not know.
    g_application_withdraw_notification(G_APPLICATION(context.application), id.c_str());
    auto it = context.engine.find(id);
    if (it == context.engine.end()) {
      continue;
    }
    // Moved out so that the object stays alive after its entry is erased. The handler comes off
    // before the close, or on_closed would run for a notification already withdrawn.
    ObjectPtr<WebKitNotification> notification = std::move(it->second.notification);
    context.engine.erase(it);
    if (notification) {
      g_signal_handlers_disconnect_by_data(notification.get(), &context);
      webkit_notification_close(notification.get());
    }
  }
}

}  // namespace vornik::platform::gtk
