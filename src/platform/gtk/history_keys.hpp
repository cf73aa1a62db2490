#pragma once

// Back and Forward in the window's history: the core's history keys (menu/history_keys.hpp),
// page-first, and the mouse's back and forward buttons. Where there is nowhere to go they do
// nothing.
//
// A key press in the web view goes to the page, and a script of the shell's own reports the
// ones the page did not prevent; a key press elsewhere in the window (the find bar) is the
// window's. Each press takes one of the two roads, never both.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

// Once the view is made and put in the window.
void attach_history_keys(GtkApplicationWindow* window, WebKitWebView* view);

}  // namespace vornik::platform::gtk
