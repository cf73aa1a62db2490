#pragma once

// Back and Forward in the window's history: the window's back and forward actions (Alt+Left and
// Alt+Right are the application's keys, set with the menu) and the mouse's back and forward
// buttons. Where there is nowhere to go they do nothing.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::shell::gtk {

void attach_history_keys(GtkApplicationWindow* window, WebKitWebView* view);

}  // namespace vornik::shell::gtk
