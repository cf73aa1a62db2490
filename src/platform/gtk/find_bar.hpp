#pragma once

// Find in the page: a search bar above the web view, which finds as the user types, highlights
// the matches, says where it stands among them and goes from one to the next. The window's
// find, find-next and find-previous actions open it and move in it (their keys are the
// application's, set with the menu).

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

// The widget to make the window's child: the bar above the view.
GtkWidget* add_find_bar(GtkApplicationWindow* window, WebKitWebView* view);

// The web view of a window whose child came from add_find_bar.
WebKitWebView* window_web_view(GtkWindow* window);

}  // namespace vornik::platform::gtk
