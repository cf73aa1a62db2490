#pragma once

// What the shell's notification parts share, one for the application: the core's rules and
// state, and the GTK and WebKit objects they are applied to.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <list>
#include <map>
#include <optional>
#include <string>

#include "config/app_configuration.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/kept_file.hpp"
#include "url/url.hpp"
#include "web_features/notification_click_token.hpp"
#include "web_features/notification_permission.hpp"
#include "web_features/notification_showing.hpp"

namespace vornik::platform::gtk {

// The engine's side of a notification on the desktop.
struct EngineNotification {
  // None once the page closed it.
  ObjectPtr<WebKitNotification> notification;
  WebKitWebView* view;  // not owned; used only while the notification is open
};

struct NotificationsContext {
  AppConfiguration config;
  GKeptFile file;
  NotificationAnswers answers;
  GtkApplication* application;
  ObjectPtr<WebKitWebContext> context;
  GSimpleAction* menu_action = nullptr;  // owned by the application
  ShowingNotifications showing;
  std::map<std::string, EngineNotification, std::less<>> engine;  // by desktop id
  std::list<WebKitWebView*> views;  // weak, each in a place of its own
  NotificationClickToken token;
  GDBusConnection* bus = nullptr;
  guint token_subscription = 0;
  // Whether the desktop's server reads the body as markup, which the page's text is not.
  bool body_is_markup = false;

  NotificationsContext(const AppConfiguration& configuration, GtkApplication* app,
                       WebKitWebContext* engine_context);
  NotificationsContext(const NotificationsContext&) = delete;
  NotificationsContext& operator=(const NotificationsContext&) = delete;
  ~NotificationsContext();
};

// Puts it on the engine's context, owned by the application, which outlives the engine.
NotificationsContext* attach_notifications_context(GtkApplication* application,
                                                   WebKitWebContext* engine_context,
                                                   const AppConfiguration& config);
// Null when none was attached to the view's context.
NotificationsContext* notifications_context_of(WebKitWebView* view);

std::optional<url::Url> page_of(WebKitWebView* view);
WebKitWebView* first_view(const NotificationsContext& context);
GtkWindow* window_of(WebKitWebView* view);

// Tells the engine of the kept answers, as it asks whenever it starts a web process.
void tell_engine_of_answers(NotificationsContext& context);

// The user's answer, from the question or the menu: kept, told to the engine, and applied to
// what is showing and to the menu.
void keep_notification_answer(NotificationsContext& context, const std::string& host,
                              NotificationAnswer answer);

}  // namespace vornik::platform::gtk
