#pragma once

// Keyboard shortcuts that wait for the page, as the core's menu::kPageHasKeysFirst says: a key
// press goes to the web view first, and an application shortcut acts only when the page leaves
// the key unhandled.

#include <gtk/gtk.h>

namespace vornik::platform::gtk {

// Call once the window belongs to its application. Every accelerator of the application
// (gtk_application_set_accels_for_action), set before or after, then waits for the web view.
void let_page_handle_keys_first(GtkWindow* window);

}  // namespace vornik::platform::gtk
