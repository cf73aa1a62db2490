#pragma once

// Keyboard shortcuts that wait for the page: a key press goes to the web view first, and the
// application's shortcut acts only when the page leaves the key unhandled.

#include <gtk/gtk.h>

namespace vornik::shell::gtk {

// Call once the window belongs to its application: every accelerator set on the application
// (gtk_application_set_accels_for_action), now or later, then waits for the focused web view.
void let_page_handle_keys_first(GtkWindow* window);

}  // namespace vornik::shell::gtk
