#pragma once

// The window as the user left it: its size, and whether it was maximized or full screen, kept
// when it goes and given back at the next start. Where it stands is the window manager's.

#include <gtk/gtk.h>

#include <optional>

#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class KeptStateFile;

// Gives the window its kept size (fitted to the monitor, never below `minimum`), and maximizes
// it or makes it full screen as it was. Returns whether a kept size was given; without one the
// window keeps the size it was made with. `kept` may be null.
bool restore_kept_window(GtkWindow* window, KeptStateFile* kept,
                         std::optional<shell::Size> minimum);

// Keeps the window's size and state when it goes, however it goes.
void keep_window_when_it_goes(GtkWindow* window, KeptStateFile* kept);

}  // namespace vornik::platform::gtk
