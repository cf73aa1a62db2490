#pragma once

// The desktop's freedesktop notification server, as far as the shell needs to know it.

#include "platform/gtk/notifications_context.hpp"

namespace vornik::platform::gtk {

inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

// Sets `context.body_is_markup` once the server has said that it reads the body as markup.
void learn_body_markup(NotificationsContext& context, GDBusConnection* bus);

}  // namespace vornik::platform::gtk
