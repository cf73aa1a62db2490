/*
 * Connects web notifications to the application: permission queries, permission requests and the
 * notifications pages show. One shared context, attached to the application and web context first,
 * holds the configuration, the user's answers and the views; each view then looks it up when its
 * handlers are connected or run. Queries and requests are both decided from the page's address,
 * the configuration and those answers, and a question put to the user feeds its result back into
 * the same context.
 */
#include "platform/gtk/desktop_notifications.hpp"

#include <string>

#include "platform/gtk/activation.hpp"
#include "platform/gtk/notification_clicks.hpp"
#include "platform/gtk/notification_menu_state.hpp"
#include "platform/gtk/notification_showing.hpp"
#include "platform/gtk/notifications_context.hpp"
#include "platform/gtk/permission_question.hpp"
#include "web_features/permission_kinds.hpp"

namespace vornik::platform::gtk {
namespace {

// Granted and Prompt must be matched explicitly; whatever else arrives is reported to the page as
// denied.
WebKitPermissionState engine_state_of(NotificationState state) {
  switch (state) {
    case NotificationState::Granted:
      return WEBKIT_PERMISSION_STATE_GRANTED;
    case NotificationState::Prompt:
      return WEBKIT_PERMISSION_STATE_PROMPT;
    case NotificationState::Denied:
      break;
  }
  return WEBKIT_PERMISSION_STATE_DENIED;
}

gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query,
                                   gpointer) {
  const char* name = webkit_permission_state_query_get_name(query);
  if (!permission_query_is_ours(name != nullptr ? name : "")) {
    // FALSE leaves the query to WebKit's own handling; TRUE below claims it, which is why every
    // path past this point finishes it.
    return FALSE;
  }
  NotificationsContext* context = notifications_context_of(view);
  WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
  CharPtr text(origin != nullptr ? webkit_security_origin_to_string(origin) : nullptr);
  auto page = url::parse(text ? text.get() : "");
  // Stays denied unless there is both a context and an origin that parses.
  NotificationState answer = NotificationState::Denied;
  if (context != nullptr && page) {
    answer = notification_state(page.value(), context->config, context->answers);
  }
  webkit_permission_state_query_finish(query, engine_state_of(answer));
  return TRUE;
}

// GApplication emits "startup" while it registers, so connecting after that would wait for a
// signal already gone. Hence the immediate call when registration is done. The context must still
// be alive when the signal comes.
void listen_for_activation_tokens_once_registered(NotificationsContext& context) {
  if (g_application_get_is_registered(G_APPLICATION(context.application))) {
    listen_for_activation_tokens(context);
    return;
  }
  g_signal_connect(context.application, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     listen_for_activation_tokens(*static_cast<NotificationsContext*>(data));
                   }),
                   &context);
}

}  // namespace

void attach_desktop_notifications(GtkApplication* application, WebKitWebContext* context,
                                  const AppConfiguration& config) {
  NotificationsContext* notifications = attach_notifications_context(application, context, config);
  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(+[](WebKitWebContext*, gpointer data) {
                     tell_engine_of_answers(*static_cast<NotificationsContext*>(data));
                   }),
                   notifications);
  add_notification_menu_action(*notifications);
  add_notification_click_action(*notifications);
  listen_for_activation_tokens_once_registered(*notifications);
}

void attach_notifications_to_view(WebKitWebView* view) {
  NotificationsContext* context = notifications_context_of(view);
  if (context == nullptr) {
    return;
  }
  // The weak pointer sets this entry to null when the view is finalized, so code that walks the
  // views must expect nulls.
  context->views.push_back(view);
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&context->views.back()));
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state), nullptr);
  // Answers are kept by host, so a change of address can change which one applies to the view.
  g_signal_connect(view, "notify::uri", G_CALLBACK(+[](WebKitWebView*, GParamSpec*, gpointer data) {
                     update_notification_menu(*static_cast<NotificationsContext*>(data));
                   }),
                   context);
}

// True means the request is taken: answered already, or handed to the question. False leaves it
// untouched for the caller. A request without a context or a readable page is denied, not left
// hanging.
bool take_notification_permission_request(WebKitWebView* view, GtkWindow* window,
                                          WebKitPermissionRequest* request) {
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    return false;
  }
  NotificationsContext* context = notifications_context_of(view);
  auto page = page_of(view);
  if (context == nullptr || !page) {
    webkit_permission_request_deny(request);
    return true;
  }
  switch (decide_notification_request(*page, context->config, context->answers)) {
    case PermissionVerdict::Allow:
      webkit_permission_request_allow(request);
      break;
    case PermissionVerdict::Deny:
      webkit_permission_request_deny(request);
      break;
    case PermissionVerdict::Ask: {
      std::string host(page->host());
      // The answer may come after this function has returned, so the callback copies the host
      // instead of referring to the local page. It holds the context by pointer, which must
      // outlive the question. Yes and no are both recorded.
      ask_permission(window, view, request, host, notification_request_text(host),
                     [context, host](bool allowed) {
                       keep_notification_answer(
                           *context, host,
                           allowed ? NotificationAnswer::Allowed : NotificationAnswer::Denied);
                     });
      break;
    }
  }
  return true;
}

// Works on a copy, because present_with_token uses up the string it is given. With no token the
// window is still presented, but the desktop may refuse it the focus.
void present_window_for_notification(GtkWindow* window,
                                     const std::optional<std::string>& activation_token) {
  // The token lets the desktop bring the window forward over what the user is doing.
  std::string token = activation_token.value_or(std::string());
  present_with_token(window, token);
}

}  // namespace vornik::platform::gtk
