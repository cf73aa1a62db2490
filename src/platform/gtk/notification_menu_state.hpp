#pragma once

// The menu's Allow Notifications check item ("app.allow-notifications", shown by the app
// menu): its state from the core's rule, and a toggle kept as the user's answer.

#include "platform/gtk/notifications_context.hpp"

namespace vornik::platform::gtk {

void add_notification_menu_action(NotificationsContext& context);

// After any change of the answers or of the window's page.
void update_notification_menu(NotificationsContext& context);

}  // namespace vornik::platform::gtk
