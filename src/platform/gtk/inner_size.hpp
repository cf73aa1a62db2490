#pragma once

// The window around a content area of the size asked for: GTK sizes the whole window, title bar
// and menu bar included.

#include <gtk/gtk.h>

#include "shell/shell.hpp"

namespace vornik::platform::gtk {

// Before the window is first shown: the default size that leaves `inner` to the view.
void size_around_content(GtkWindow* window, GtkWidget* view, shell::Size inner);

// Grows the window by what its first frames show the chrome takes, for a short while.
void fix_inner_size_when_shown(GtkWindow* window, GtkWidget* view, shell::Size inner);

}  // namespace vornik::platform::gtk
