#pragma once

// The page zoom of a window: the window's page-zoom-in, page-zoom-out and page-zoom-reset
// actions (the keys are the application's, set with the menu), Ctrl and the scroll wheel, and
// the level kept between runs. Not the window-kind zoom of the Window menu, which maximizes.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace vornik::platform::gtk {

class KeptStateFile;

// Opens the page at the kept level; every change is kept. `kept` may be null (nothing kept);
// it outlives the window.
void attach_page_zoom(GtkApplicationWindow* window, WebKitWebView* view, KeptStateFile* kept);

}  // namespace vornik::platform::gtk
