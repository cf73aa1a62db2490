#pragma once

// The page's notifications to the application's notifications on the desktop, and back: what
// the core's rules let through is sent, the page's close() takes it off again, after the
// core's wait for a replacement.

#include <string>
#include <vector>

#include "platform/gtk/notifications_context.hpp"

namespace vornik::platform::gtk {

// The name of the application's action a click on one of them activates, with its id.
inline constexpr const char* kNotificationClickAction = "notification-clicked";

// The view's "show-notification": always handled, so that the engine's own way to the desktop
// is never taken.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer);

// Takes these off the desktop; the page learns of each that was still open that it is gone.
void withdraw_notifications(NotificationsContext& context, const std::vector<std::string>& ids);

}  // namespace vornik::platform::gtk
