#pragma once

// Closing the window asks the page first, as closing a browser tab does, so that its
// beforeunload question can keep unsaved work.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

void attach_page_closing(WebKitWebView* view, GtkWindow* window);

}  // namespace vornik::platform::gtk
