#pragma once

// What a browser tab gives its page and the main window's view gives it too: permission
// questions and a context menu that fit this program.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_configuration.hpp"

namespace vornik::shell::gtk {

void attach_web_features(WebKitWebView* view, GtkWindow* window, const AppConfiguration& config);

}  // namespace vornik::shell::gtk
