#pragma once

// The X window of a GTK window, kept apart: the X11 headers define names that clash with ours.

#include <gtk/gtk.h>

namespace vornik::testing {

// 0 when the window has no X11 surface.
unsigned long x11_window_id(GtkWindow* window);

}  // namespace vornik::testing
