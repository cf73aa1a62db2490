#pragma once

// The page's permission requests, each to the core rule of its kind
// (web_features/permission_kinds): notifications, reading the clipboard and capture may be
// asked of the user; every other kind is refused without a question.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_configuration.hpp"

namespace vornik::platform::gtk {

// The answers are kept on the view, so they hold as long as the window does.
void attach_permission_requests(WebKitWebView* view, GtkWindow* window,
                                const AppConfiguration& config);

}  // namespace vornik::platform::gtk
