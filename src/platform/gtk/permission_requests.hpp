#pragma once

// The page's permission requests: camera, microphone, screen and reading the clipboard are
// asked of the user for service pages; everything else is refused without a question.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_configuration.hpp"

namespace vornik::platform::gtk {

// The answers are kept on the view, so they hold as long as the window does.
void attach_permission_requests(WebKitWebView* view, GtkWindow* window,
                                const AppConfiguration& config);

}  // namespace vornik::platform::gtk
