#pragma once

// The page's notifications on the desktop: a service page is asked once and the answer kept
// between runs; what it shows goes through the application's notifications, a click on one
// brings the window forward and tells the page; the menu's check item shows and changes the
// answer.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "config/app_configuration.hpp"

namespace vornik::platform::gtk {

// Once, when the engine is made, before any page loads: reads the kept answers, tells the
// engine of them whenever it starts a web process, and adds the application's actions.
void attach_desktop_notifications(GtkApplication* application, WebKitWebContext* context,
                                  const AppConfiguration& config);

// For each view of that context.
void attach_notifications_to_view(WebKitWebView* view);

// Takes a notification permission request: answers it or asks the user. False, and the
// request left alone, when it is a request of another kind.
bool take_notification_permission_request(WebKitWebView* view, GtkWindow* window,
                                          WebKitPermissionRequest* request);

// The one way a click on a notification brings the window forward. `activation_token` is the
// token the desktop handed with the click, when it handed one.
void present_window_for_notification(GtkWindow* window,
                                     const std::optional<std::string>& activation_token);

}  // namespace vornik::platform::gtk
