#pragma once

// What a browser tab gives its page and the main window's view gives it too: permission
// questions, a context menu that fits this program, files dropped from other programs, and
// closing that asks the page first.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_configuration.hpp"

namespace vornik::platform::gtk {

void attach_web_features(WebKitWebView* view, GtkWindow* window, const AppConfiguration& config);

}  // namespace vornik::platform::gtk
