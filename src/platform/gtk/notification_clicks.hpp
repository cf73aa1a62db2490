#pragma once

// A click on one of the application's notifications: the desktop's activation token, handed
// over D-Bus just before, and the core's word on what the click does.

#include "platform/gtk/notifications_context.hpp"

namespace vornik::platform::gtk {

void add_notification_click_action(NotificationsContext& context);

// Once the application has its bus.
void listen_for_activation_tokens(NotificationsContext& context);

}  // namespace vornik::platform::gtk
