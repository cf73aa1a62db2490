#pragma once

// Printing the page through the system's print dialog.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

// The print dialog for the view's page, as a dialog of `window`.
void print_page(WebKitWebView* view, GtkWindow* window);

}  // namespace vornik::platform::gtk
