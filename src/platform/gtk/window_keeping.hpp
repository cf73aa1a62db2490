#pragma once

// The window as the user left it: its size, and whether it was maximized or full screen, kept
// when it goes and given back at the next start. Where it stands is the window manager's.

#include <gtk/gtk.h>

#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class KeptStateFile;

// Opens the window as the core's WindowKeeper says from its settings and what was kept: at the
// kept size, maximized or full screen. Returns whether a kept size was given; without one the
// window keeps the size its settings give it. `kept` may be null.
bool restore_kept_window(GtkWindow* window, KeptStateFile* kept,
                         const shell::WindowSettings& settings);

// Keeps the window's size and state when it goes, however it goes.
void keep_window_when_it_goes(GtkWindow* window, KeptStateFile* kept);

}  // namespace vornik::platform::gtk
