#pragma once

// The window goes once its page agrees to close (its beforeunload answered); the window's
// close request asks the page (decide_close).

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

void attach_page_closing(WebKitWebView* view, GtkWindow* window);

}  // namespace vornik::platform::gtk
