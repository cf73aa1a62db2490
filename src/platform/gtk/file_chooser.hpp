#pragma once

// The page's <input type=file>: the system's file chooser as a dialog of the window, a folder
// chooser where the input asks for a folder.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

void attach_file_chooser(WebKitWebView* view, GtkWindow* window);

}  // namespace vornik::platform::gtk
